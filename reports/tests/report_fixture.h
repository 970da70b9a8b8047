#pragma once
// Shared pieces of the report builders' tests: an engine object filled by
// hand (as a solve would leave it), a recording opener in a temporary folder,
// and short ways to read a cell back.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mix_object.h"
#include "save_and_show.h"
#include "workbook.h"

namespace vorl::reports::testing {

inline Currency Amount(const char* text) { return Currency::Parse(text); }

// A solved engine object without a database: the tests fill its lists.
class FakeMix : public TMixObject {
public:
  explicit FakeMix(const TMezclaData& data = {}) : TMixObject(data) {}
  void CargarInsumos() override {}
  std::unique_ptr<TNutCol> CargarNutrientes() override { return std::make_unique<TNutCol>(); }
  void GuardarResultados() override {}
  void InicializaData() override {}
  void SetFFecha() override {}
  std::string GetFNombre() override { return Nombre; }
  std::string GetFFechaStr() override { return FechaStr; }

  TInsumo& AddIns(std::int32_t codigo, const std::string& nombre, const char* solucion, const char* precio) {
    TInsumo& ins = InsCol.Add();
    ins.Codigo = codigo;
    ins.Nombre = nombre;
    ins.Solucion = Amount(solucion);
    ins.SolReal = ins.Solucion.ToDouble();
    ins.Precio = Amount(precio);
    return ins;
  }
  TNutriente& AddNut(std::int32_t codigo, const std::string& nombre, const std::string& unidad,
                     const char* solucion) {
    TNutriente& nut = NutCol->Add();
    nut.Codigo = codigo;
    nut.Nombre = nombre;
    nut.Unidad = unidad;
    nut.Solucion = Amount(solucion);
    nut.SolReal = nut.Solucion.ToDouble();
    return nut;
  }
  // OrdCol by decreasing Solucion (stable), NInsSol the number above 0.
  void OrderSolution() {
    OrdCol.Clear();
    std::vector<std::int32_t> pos;
    for (std::int32_t i = 0; i < InsCol.Count(); ++i)
      if (InsCol.Items(i).Solucion.Raw() > 0) pos.push_back(i);
    std::stable_sort(pos.begin(), pos.end(), [&](std::int32_t a, std::int32_t b) {
      return InsCol.Items(a).Solucion > InsCol.Items(b).Solucion;
    });
    for (std::int32_t p : pos) OrdCol.Add().Codigo = p;
    NInsSol = static_cast<std::int32_t>(pos.size());
  }

  std::string Nombre = "Inicio pollos";
  std::string FechaStr = "09/03/2025 14:30:05";
};

// A contribution matrix filled by a function, as a loader would fill it.
class FakeAporte : public TAporte {
public:
  using Loader = std::function<void(TAporte&)>;
  FakeAporte(std::int32_t xs, std::int32_t ys, Loader load) : load_(std::move(load)) {
    Xs = xs;
    Ys = ys;
  }
  void CargarDatos() override { load_(*this); }

private:
  Loader load_;
};

// A content matrix with nutrient codes and units only (the unit look-up).
class FakeContenido : public TContenido {
public:
  explicit FakeContenido(std::vector<std::pair<std::int32_t, std::string>> units) {
    Xs = static_cast<std::int32_t>(units.size());
    GenerarMatrices();
    for (std::size_t i = 0; i < units.size(); ++i) {
      CN[i + 1] = units[i].first;
      NU[i + 1] = units[i].second;
    }
  }
  void CargarDatos() override {}
};

class RecordingOpener : public FileOpener {
public:
  void Open(const std::string& path) override { paths.push_back(path); }
  std::vector<std::string> paths;
};

// A fresh temporary folder as TMPDIR and a recording opener, for one test.
class ReportSandbox {
public:
  ReportSandbox();
  ~ReportSandbox();
  const std::filesystem::path& Folder() const { return folder_; }
  RecordingOpener& Opener() { return *opener_; }
  // The one file the report saved (fails the test when there is not exactly one).
  std::filesystem::path SavedFile() const;

private:
  std::filesystem::path folder_;
  std::string oldTmpdir_;
  bool hadTmpdir_ = false;
  std::shared_ptr<RecordingOpener> opener_;
  std::shared_ptr<FileOpener> oldOpener_;
};

// The build's folder of test artefacts ("" when it cannot be found).
std::filesystem::path ArtifactsFolder();

// Copies saved workbooks into folder and converts them to PDF with one run of
// LibreOffice. Returns the PDFs made; none when LibreOffice is missing.
std::vector<std::filesystem::path> ConvertToPdf(const std::vector<std::filesystem::path>& xls,
                                                const std::filesystem::path& folder);

// Whether a file name is prefix + "yymmdd-hhnnss.xls".
inline bool IsReportFileName(const std::string& name, const std::string& prefix) {
  if (name.size() != prefix.size() + 17 || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (std::size_t i = 0; i < 13; ++i) {
    const char c = name[prefix.size() + i];
    if (i == 6 ? c != '-' : (c < '0' || c > '9')) return false;
  }
  return name.compare(name.size() - 4, 4, ".xls") == 0;
}

// Cell read-back on an in-memory sheet, by A1 name.
inline CellValue ValueAt(Worksheet& sheet, const char* name) {
  CellAddress a = ParseCellName(name);
  return sheet.GetRange(a.row, a.column, a.row, a.column).Value();
}
inline CellFormat FormatAt(Worksheet& sheet, const char* name) {
  CellAddress a = ParseCellName(name);
  return sheet.GetRange(a.row, a.column, a.row, a.column).Format();
}

}  // namespace vorl::reports::testing
