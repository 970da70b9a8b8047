#pragma once
// What the database module needs of the application around it: closing the
// child windows before the file goes, the main window's WM_MAIN_CMD requests
// and the module's few message boxes. The program installs its main window;
// tests install a recorder.
#include <string>

namespace vorl {

// WM_MAIN_CMD requests the database module posts (wParam values).
inline constexpr int kMainCmdShowDatabase = 1;   // show the open file's name
inline constexpr int kMainCmdShowGroups = 7;     // show the groups window
inline constexpr int kMainCmdReadOnly = 14;      // warn: "Base de datos en modo lectura."

class TKFXHost {
public:
  virtual ~TKFXHost() = default;
  // Closes every child window of the main window, last to first; each
  // window's own closing rules apply (a formula window may save its copy).
  virtual void CloseChildWindows() = 0;
  // Posts WM_MAIN_CMD to the main window; never waits for its effect.
  virtual void PostMainCmd(int wParam, long lParam) = 0;
  // Information box with one OK button ("Base de datos creada!!").
  virtual void ShowInformation(const std::string& text) = 0;
  // Error box with a caption and one OK button.
  virtual void ShowError(const std::string& text, const std::string& caption) = 0;
};

}  // namespace vorl
