#include "progress.h"

#include <sqlite3.h>

namespace vorl::db {
namespace {

// SQLite calls the handler after this many steps of its virtual machine: a
// few tens of microseconds apart, often enough for a repaint to look smooth.
constexpr int kHandlerPeriod = 4096;

// The innermost step alive (the program runs its database work on one thread).
thread_local TProgressStep* g_innermost = nullptr;

}  // namespace

TProgressStep::TProgressStep(TProgress* progress, sqlite3* db, const std::string& name)
    : progress_(progress), db_(db), outer_(g_innermost) {
  g_innermost = this;
  if (progress_ == nullptr) return;
  progress_->Begin(name);
  Install();
}

TProgressStep::~TProgressStep() {
  g_innermost = outer_;
  if (progress_ == nullptr) return;
  if (db_ != nullptr) {
    if (outer_ != nullptr && outer_->progress_ != nullptr && outer_->db_ == db_) outer_->Install();
    else sqlite3_progress_handler(db_, 0, nullptr, nullptr);
  }
  progress_->End();
}

void TProgressStep::Install() {
  if (db_ != nullptr) sqlite3_progress_handler(db_, kHandlerPeriod, &TProgressStep::OnHandler, this);
}

void TProgressStep::Advance(std::int64_t done, std::int64_t total) {
  done_ = done;
  total_ = total;
  if (progress_ != nullptr) progress_->Advance(done, total);
}

void TProgressStep::AdvanceInStatement(std::int64_t done, std::int64_t total) {
  done_ = done;
  total_ = total;
  if (progress_ != nullptr) progress_->AdvanceInStatement(done, total);
}

int TProgressStep::OnHandler(void* step) {
  auto* self = static_cast<TProgressStep*>(step);
  // Never interrupts the statement: a step is not cancelled half way.
  try {
    self->progress_->AdvanceInStatement(self->done_, self->total_);
  } catch (...) {
  }
  return 0;
}

}  // namespace vorl::db
