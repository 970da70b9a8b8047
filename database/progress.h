#pragma once
// What a long operation shows the user while it runs: the name of its step
// and how far it has come. The database module reports through this
// interface and knows nothing of how it is shown: the program shows a
// dialog (or the splash's status line), tests record what they are told.
#include <cstdint>
#include <string>

struct sqlite3;

namespace vorl::db {

class TProgress {
public:
  virtual ~TProgress() = default;
  // A step begins; `name` is shown as it stands ("Comprobando la base de
  // datos..."). Steps nest: an inner step is shown until it ends, then the
  // outer one again.
  virtual void Begin(const std::string& name) = 0;
  // The step goes on: `done` of `total`, or 0 of 0 while how far is not
  // known. Called often, between statements: cheap while there is nothing
  // to show; what it lets run may use the database.
  virtual void Advance(std::int64_t done, std::int64_t total) = 0;
  // The same from inside a statement of the database (SQLite's progress
  // handler, a row handed over by VORL_EACH): nothing may use the database
  // connection then, so nothing may run but the showing of the step itself.
  virtual void AdvanceInStatement(std::int64_t done, std::int64_t total) = 0;
  // The step ended, also when it failed.
  virtual void End() = 0;
};

// One step of a long operation, shown through `progress` (none: nothing is
// shown) while the object lives: named at once, moved on by Advance and,
// while a statement of `db` (may be null) runs long, by SQLite's progress
// handler. A step made while another lives on the same connection hands the
// handler back to it when it ends.
class TProgressStep {
public:
  TProgressStep(TProgress* progress, sqlite3* db, const std::string& name);
  ~TProgressStep();
  TProgressStep(const TProgressStep&) = delete;
  TProgressStep& operator=(const TProgressStep&) = delete;

  void Advance(std::int64_t done, std::int64_t total);
  void AdvanceInStatement(std::int64_t done, std::int64_t total);
  // How far the step has come, as last told.
  std::int64_t Done() const { return done_; }

private:
  static int OnHandler(void* step);
  void Install();

  TProgress* progress_;
  sqlite3* db_;
  TProgressStep* outer_;
  std::int64_t done_ = 0;
  std::int64_t total_ = 0;
};

}  // namespace vorl::db
