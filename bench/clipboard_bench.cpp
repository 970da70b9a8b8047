// A pasted text of a million lines (a whole grid copied from a spreadsheet):
// the program's reader, one line at a time, against the obvious peer that
// splits the whole text into lines and every line into fields at once (and
// so holds a million field lists). After the timed runs the ratio of the
// two, measured in the same run, is printed.
#include <benchmark/benchmark.h>

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "widgets/clipboard_reader.h"

namespace {

constexpr int kLines = 1'000'000;

const QString& MillionLines() {
  static const QString text = [] {
    QString t;
    t.reserve(kLines * 32);
    t += "Insumo\tR. Mínima\tResultado\tR. Máxima\t\r\n";
    for (int i = 0; i < kLines; ++i) {
      t += "Ingrediente ";
      t += QString::number(i);
      t += "\t12.5000\t\t60.0000\t";
      // Every kind of break, and some empty lines.
      t += (i % 3 == 0) ? "\r\n" : (i % 3 == 1) ? "\n" : "\r";
      if (i % 1000 == 0) t += "\r\n";
    }
    return t;
  }();
  return text;
}

std::int64_t ReadWithReader() {
  vorl::TClipboardReader reader(MillionLines());
  QStringList fields;
  std::int64_t n = 0;
  while (reader.NextLine(fields)) n += fields.size();
  return n;
}

std::int64_t SplitWhole() {
  static const QRegularExpression breaks("\r\n|\r|\n");
  const QStringList lines = MillionLines().split(breaks, Qt::SkipEmptyParts);
  std::vector<QStringList> all;
  all.reserve(static_cast<std::size_t>(lines.size()));
  std::int64_t n = 0;
  for (const QString& l : lines) {
    all.push_back(l.split('\t'));
    n += all.back().size();
  }
  return n;
}

void BM_ClipboardReader(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadWithReader());
  state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_SplitWholeText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(SplitWhole());
  state.SetItemsProcessed(state.iterations() * kLines);
}

BENCHMARK(BM_ClipboardReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitWholeText)->Unit(benchmark::kMillisecond);

// Best of three runs, in milliseconds.
template <class F>
double BestMs(F&& f) {
  double best = INFINITY;
  for (int i = 0; i < 3; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(f());
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MillionLines();  // built before any timing
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (ReadWithReader() != SplitWhole()) {
    std::printf("the reader and the peer disagree on the field count\n");
    return 1;
  }
  const double reader = BestMs(ReadWithReader);
  const double peer = BestMs(SplitWhole);
  std::printf("\n%d lines: reader %.0f ms, split whole %.0f ms, ratio split/reader %.2f\n", kLines, reader, peer,
              peer / reader);
  return 0;
}
