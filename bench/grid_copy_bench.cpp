// Copying a grid of 32 000 rows with about 10 700 selected rows, as that many
// separate ranges (every third row, picked one by one) and, as the peer in
// the same run, as one range of the same number of rows: the text is the
// same size, so the ratio shows what the many ranges cost.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>

#include "widgets/grid_helpers.h"

namespace {

constexpr int kRows = 32000;
constexpr int kColumns = 4;
constexpr int kSelected = (kRows + 2) / 3;

struct Grid {
  QStandardItemModel model{kRows, kColumns};
  QTableView view;
  Grid() {
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c)
        model.setItem(r, c, new QStandardItem(QString("Insumo %1.%2").arg(r).arg(c)));
    view.setModel(&model);
  }
  void Select(const QItemSelection& selection) {
    view.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  }
};

Grid& TheGrid() {
  static Grid grid;
  return grid;
}

void BM_CopySeparateRanges(benchmark::State& state) {
  Grid& grid = TheGrid();
  QItemSelection selection;
  for (int r = 0; r < kRows; r += 3)
    selection.append(QItemSelectionRange(grid.model.index(r, 0), grid.model.index(r, kColumns - 1)));
  grid.Select(selection);
  for (auto _ : state) benchmark::DoNotOptimize(vorl::GridClipboardText(grid.view));
  state.counters["ranges"] = static_cast<double>(grid.view.selectionModel()->selection().size());
}
BENCHMARK(BM_CopySeparateRanges)->Unit(benchmark::kMillisecond);

void BM_CopyOneRange(benchmark::State& state) {
  Grid& grid = TheGrid();
  grid.Select(QItemSelection(grid.model.index(0, 0), grid.model.index(kSelected - 1, kColumns - 1)));
  for (auto _ : state) benchmark::DoNotOptimize(vorl::GridClipboardText(grid.view));
}
BENCHMARK(BM_CopyOneRange)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
