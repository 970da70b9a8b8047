#pragma once
// The window kinds and the windows open of each kind. Each window's source
// file registers its kind with RegisterFormType; the action module copies
// the registered kinds into its FormType table when it is created.
#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

#include "shared_records.h"

namespace vorl {

// Window kinds.
inline constexpr int kFormAbout = 1;        // TAboutBox
inline constexpr int kFormNutrients = 2;    // TfNutAF
inline constexpr int kFormIngredients = 3;  // TfInsAF
inline constexpr int kFormGroups = 4;       // TfGrupo
inline constexpr int kFormFormula = 5;      // TfForAF
inline constexpr int kFormMix = 6;          // TfMMAF

// How a window of one kind is made and started.
struct TFormClass {
  // A new window, not yet shown; its owner is the caller.
  std::function<QWidget*(QWidget* Parent)> Create;
  // Runs after the window got its place in the main window: copies
  // MezclaData into the window and calls ShowFormula(Item) or
  // ShowMezcla(Item). Optional.
  std::function<void(QWidget& Form, std::int64_t Item)> Start;
  // The open window of this kind that already shows Item, if any: it is
  // brought forward instead of a new one. Optional.
  std::function<QWidget*(std::int64_t Item)> Find = nullptr;
  explicit operator bool() const { return static_cast<bool>(Create); }
};

// Kinds 1 to 6; index 0 is unused.
using TFormList = std::array<TFormClass, 7>;

// Registers the window class of a kind; returns true so a source file can
// keep the result in a static constant.
bool RegisterFormType(int Kind, TFormClass Class);
const TFormList& RegisteredFormTypes();

// The Start of the kinds that only fill the main window: the child window
// that holds the form shows maximized.
void StartMaximized(QWidget& Form, std::int64_t Item);

// The Start of a window over one item of the file (a formula, a mix): it
// takes MezclaData as it is now, fills the main window and shows the item
// through Show; a window that cannot show its item is discarded and the
// error goes on to the caller.
template <class Form>
std::function<void(QWidget&, std::int64_t)> StartItemWindow(void (Form::*Show)(std::int32_t)) {
  return [Show](QWidget& Widget, std::int64_t Item) {
    auto& form = static_cast<Form&>(Widget);
    form.R = MezclaData;
    StartMaximized(Widget, Item);
    try {
      (form.*Show)(static_cast<std::int32_t>(Item));
    } catch (...) {
      form.DiscardWindow();
      throw;
    }
  };
}

// Windows open by kind: 2 nutrients, 3 ingredients, 4 groups while open
// (cleared when they go), 5 the newest formula window, 6 the newest mix
// window.
extern std::array<QPointer<QWidget>, 7> OpenForms;

}  // namespace vorl
