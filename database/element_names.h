#pragma once
// The names an expression may look up with E('...'): the expression editor
// lists them for the kind of element being computed.
#include <string>
#include <vector>

namespace vorl {

class TdmKFX;

// Kinds of computed element: a nutrient (type 0), a price nutrient (type 1)
// or an ingredient. The expression editor's kinds 1 to 3.
enum class TElementKind { Nutrient = 1, Price = 2, Ingredient = 3 };

// The nutrients of type 0, the nutrients of type 1 or every ingredient, by name.
std::vector<std::string> ElementNames(TdmKFX& dm, TElementKind Kind);

}  // namespace vorl
