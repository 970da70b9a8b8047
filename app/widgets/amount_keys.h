#pragma once
// The keys of a box where the user types an amount: the keypad's decimal
// key types the user's decimal separator, as in a spreadsheet, whatever the
// keypad's own character is, so a keypad types "1,5" where the comma
// separates decimals. Every prompt, dialog box and grid editor of an amount
// takes them from here.
class QLineEdit;

namespace vorl {

// Gives Edit the keys of an amount box, for as long as it lives.
void UseAmountKeys(QLineEdit* Edit);

}  // namespace vorl
