#pragma once
// What a paste did with the lines it read, told to the user: how many were
// taken, how many were left because what they name is already there, and how
// many were refused and why, in counts that add up to the lines read. A
// paste that took every line says nothing.
#include <QString>
#include <vector>

namespace vorl {

class TPasteReport {
public:
  // Lines taken; `One` and `Many` complete the count ("se agregó", "se agregaron").
  void Taken(int Lines, const char* One, const char* Many);
  // Lines left as they were because their item is already there.
  void Kept(int Lines, const char* One, const char* Many);
  // Lines refused; `Why` completes "se omitió porque ...".
  void Refused(int Lines, const QString& Why);

  int Lines() const;
  // The message; empty when every line was taken.
  QString Text() const;
  // Shows the message, if any: a warning when a line was refused.
  void Show() const;

private:
  enum class TKind { Taken, Kept, Refused };
  struct TPart {
    TKind Kind;
    int Lines;
    QString Text;  // the whole line after the count
  };
  std::vector<TPart> parts_;
};

}  // namespace vorl
