// Every report saved through SaveAndShowXLS and read back by xlrd
// (check_reports.py), one workbook of each kind kept as PDF for a person.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>

#include "batch_report.h"
#include "report_cases.h"
#include "report_fixture.h"
#include "report_look.h"
#include "sensitivity_report.h"
#include "shared_records.h"

namespace vorl::reports {
namespace {
using namespace vorl::reports::testing;
namespace fs = std::filesystem;

class ReportXlrdTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The global banner, formulator name and database title are saved so TearDown can restore them
    // for later tests in this process.
    oldBanner_ = ReportBannerText();
    oldFormulator_ = FormulatorName();
    oldTitulo_ = DatabaseHeader.Titulo;
    SetReportBannerText("Vorl AF — Nutrición Animal S.A.");
    SetFormulatorName("Ing. Pérez");
    // The reports read DatabaseHeader.Titulo, a shared record, so it is set to a fixed name the
    // checker can expect.
    DatabaseHeader.Titulo = "granja.kfx";
  }
  void TearDown() override {
    SetReportBannerText(oldBanner_);
    SetFormulatorName(oldFormulator_);
    DatabaseHeader.Titulo = oldTitulo_;
  }

  // Runs the checker on the one saved file; keeps it as PDF too.
  void Check(const char* kind) {
    // SavedFile fails the test unless the sandbox holds exactly one file.
    fs::path saved = box_.SavedFile();
    ASSERT_EQ(box_.Opener().paths.size(), 1u);
    // The opener must have been given the path of that saved file.
    EXPECT_EQ(box_.Opener().paths[0], saved.string());
    // VORL_REPORT_CHECKER is a compile-time definition holding the script's path.
    const fs::path script = VORL_REPORT_CHECKER;
    const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    // Redirecting stderr to stdout puts the checker's errors in the failure message.
    const std::string cmd = python + " '" + script.string() + "' " + kind + " '" + saved.string() + "' 2>&1";
    std::string output;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), static_cast<int>(buf.size()), pipe)) output += buf.data();
    // pclose returns the exit status of the shell; a non-zero value means the checker failed, and
    // its collected output is printed.
    const int rc = ::pclose(pipe);
    EXPECT_EQ(rc, 0) << output;
  }

  ReportSandbox box_;

private:
  std::string oldBanner_, oldFormulator_, oldTitulo_;
};

TEST_F(ReportXlrdTest, Batch) {
  FakeMix mix;
  mix.D.StrGrupo = "Pollos";
  FillTies(mix);
  // With a batch of 1 Kg the quantity times price products fall on exact halves, which tests the
  // rounding in the saved file.
  PrintBatch(mix, Amount("1"), TReportFormat::Spanish());
  Check("batch");
}

TEST_F(ReportXlrdTest, Sensitivity) {
  FakeMix mix;
  FillSensitivity(mix);
  PrintSensibilidad(mix, TReportFormat::Spanish());
  Check("sensitivity");
}

TEST_F(ReportXlrdTest, Solution) {
  SolutionCase c;
  // Statuses 7, 9 and 6 on rows 14 to 16.
  c.rows[5] = Ins("Premezcla", std::monostate{}, "0", "100", "74.3", 6);
  PrintSolucionXLS(c.mix, {"Inicio", "09/03/2025 14:30:05", std::nullopt}, c.rows, Contenido(),
                   TReportFormat::Spanish());
  Check("solution");
}

TEST_F(ReportXlrdTest, Contribution) {
  FormulaCase c;
  PrintAporteNutricional(c.mix);
  Check("contribution");
}

TEST_F(ReportXlrdTest, MixContribution) {
  TMixWindowData mm = MixWindow();
  PrintAporteMezcla(mm);
  Check("mix_contribution");
}

TEST_F(ReportXlrdTest, Mix) {
  MixCase c;
  PrintMezclaXLS(c.mezcla, c.items, c.det, c.r, TReportFormat::Spanish());
  // The name comes from the mix's stored date, 2025-03-10 08:05:09, not the clock, so it can be
  // checked exactly.
  EXPECT_EQ(box_.SavedFile().filename(), "Mezcla-250310-080509.xls");
  Check("mix");
}

// One workbook of each kind as PDF in the build's artefact folder, made with
// one run of LibreOffice; the PDF text shows the titles and the sentences.
TEST_F(ReportXlrdTest, OneWorkbookOfEachKindIsKeptAsPdf) {
  // Skipped rather than failed when LibreOffice is missing.
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "LibreOffice is not installed";
  const fs::path artefacts = ArtifactsFolder();
  if (artefacts.empty()) GTEST_SKIP() << "no artefact folder";
  ReportSandbox& box = box_;
  // Batch, contribution and sensitivity files are named by the clock: move
  // each away before a report of the same second could replace it.
  std::vector<fs::path> files;
  // Moves each regular file in the sandbox to kept/ under a fixed name, so the next report's file
  // cannot replace it. The kept folder itself is skipped by the is_regular_file check on later
  // calls.
  auto keep = [&](const std::string& name) {
    for (const auto& e : fs::directory_iterator(box.Folder())) {
      if (!fs::is_regular_file(e.path())) continue;
      files.push_back(box.Folder() / "kept" / (name + ".xls"));
      fs::create_directories(files.back().parent_path());
      fs::rename(e.path(), files.back());
    }
  };
  FakeMix batch;
  FillTies(batch);
  // A batch of 1500 Kg, which appears later in the PDF text as 1500,0000 Kgs.
  PrintBatch(batch, Amount("1500"), TReportFormat::Spanish());
  keep("report-batch");
  FakeMix sens;
  FillSensitivity(sens);
  PrintSensibilidad(sens, TReportFormat::Spanish());
  keep("report-sensitivity");
  SolutionCase sol;
  PrintSolucionXLS(sol.mix, {"Inicio", "09/03/2025 14:30:05", std::nullopt}, sol.rows, Contenido(),
                   TReportFormat::Spanish());
  keep("report-solution");
  FormulaCase formula;
  PrintAporteNutricional(formula.mix);
  keep("report-contribution");
  TMixWindowData mm = MixWindow();
  PrintAporteMezcla(mm);
  keep("report-mix-contribution");
  MixCase mix;
  PrintMezclaXLS(mix.mezcla, mix.items, mix.det, mix.r, TReportFormat::Spanish());
  keep("report-mix");
  // Each of the six reports must have left exactly one file.
  ASSERT_EQ(files.size(), 6u);

  const std::vector<fs::path> pdfs = ConvertToPdf(files, artefacts / "reports");
  // ConvertToPdf returns fewer paths when a conversion fails, so the count shows whether every
  // report converted.
  ASSERT_EQ(pdfs.size(), 6u) << "LibreOffice did not convert every report";
  // pdftotext is optional; without it the test ends once the PDFs exist.
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) return;
  const fs::path batchPdf = artefacts / "reports" / "report-batch.pdf";
  const std::string cmd = "pdftotext '" + batchPdf.string() + "' -";
  std::string text;
  FILE* pipe = ::popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::array<char, 512> buf{};
  while (std::fgets(buf.data(), static_cast<int>(buf.size()), pipe)) text += buf.data();
  ::pclose(pipe);
  // The PDF text must show the batch title, the amount in Spanish format, and an ingredient name.
  EXPECT_NE(text.find("PREPARAR LOTE DE"), std::string::npos) << text;
  EXPECT_NE(text.find("1500,0000 Kgs."), std::string::npos) << text;
  EXPECT_NE(text.find("Harina de soya"), std::string::npos);
}

}  // namespace
}  // namespace vorl::reports
