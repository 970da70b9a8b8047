#pragma once
// Random feed-like formulas from a fixed seed, for differential tests and
// benchmarks of the least-cost solver. Every formula is a pure function of
// (seed, index), identical on every platform (the generator uses the raw
// mt19937_64 sequence only, never the library's distributions).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "generated_formula.h"

namespace vorl::testkit {

// Formula number `index` of the sequence of `seed`, its kind drawn as well:
// 5 to 60 ingredients, 3 to 40 nutrients, contents with four decimals and
// many zeros, limits drawn around a reference mix (so most formulas can be
// met); about 4 in 10 are Ordinary, 1 in 10 of each other kind.
GeneratedFormula GenerateFormula(std::uint64_t seed, std::uint64_t index);

// The same, of a chosen kind.
GeneratedFormula GenerateFormula(std::uint64_t seed, std::uint64_t index, FormulaKind kind);

// Formulas 0 .. count - 1 of the sequence of `seed`.
std::vector<GeneratedFormula> GenerateFormulas(std::uint64_t seed, std::size_t count);

// An Ordinary formula of exactly `ingredients` x `nutrients` (at least 2 x 1),
// for benchmarks at fixed sizes (10x5, 30x15, 60x40, 120x80).
GeneratedFormula GenerateSizedFormula(std::uint64_t seed, std::uint64_t index, int ingredients,
                                      int nutrients);

}  // namespace vorl::testkit
