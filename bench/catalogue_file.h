#pragma once
// A database file of a given catalogue size, built by the benchmark itself
// through the database module's own operations, in a temporary folder on
// disk: every ingredient holds a value of every nutrient, and every group
// lists every ingredient and nutrient. The three sizes are those of a small,
// a middling and a large catalogue.
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue_rows.h"
#include "tdm_wuq.h"
#include "transaction.h"

namespace vorl::bench {

struct CatalogueSize {
  int ingredients;
  int nutrients;  // the two seeds (price, dry matter) included
};

// Index 0, 1, 2 of the benchmarks' size argument.
constexpr std::array<CatalogueSize, 3> kCatalogueSizes = {{{200, 50}, {1000, 100}, {3000, 300}}};
constexpr int kCatalogueGroups = 20;

inline std::string SizeLabel(int size) {
  const CatalogueSize s = kCatalogueSizes.at(static_cast<std::size_t>(size));
  return std::to_string(s.ingredients) + "x" + std::to_string(s.nutrients);
}

struct CatalogueFile {
  std::filesystem::path folder;
  std::string path;
  TdmWuq dm;
  std::vector<std::int32_t> nutrients, ingredients, groups;
  std::vector<std::string> ingredientNames;
  std::int32_t price = 0;

  explicit CatalogueFile(CatalogueSize size) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorl-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    folder = pattern;
    path = (folder / "CATALOGO.KFX").string();
    Build(size);
  }
  // The file of `size` kept in folder `keep` (made when missing) from one
  // run to the next: a large one takes minutes to build. It stays there.
  CatalogueFile(CatalogueSize size, const std::filesystem::path& keep) : kept_(true) {
    std::filesystem::create_directories(keep);
    folder = keep;
    path = (keep / ("CATALOGO-" + std::to_string(size.ingredients) + "x" + std::to_string(size.nutrients) + ".KFX"))
               .string();
    if (std::filesystem::exists(path)) {
      if (!dm.AbrirKFX(path)) throw std::runtime_error("cannot open " + path + ": " + dm.OpenError());
      ReadBack();
      return;
    }
    // Built under another name: a build cut short is not taken for a file.
    const std::string done = path;
    path = done + ".building";
    std::filesystem::remove(path);
    Build(size);
    dm.CerrarKFX();
    std::filesystem::rename(path, done);
    path = done;
    if (!dm.AbrirKFX(path)) throw std::runtime_error("cannot open " + path);
  }
  ~CatalogueFile() {
    dm.CerrarKFX();
    if (kept_) return;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  CatalogueFile(const CatalogueFile&) = delete;
  CatalogueFile& operator=(const CatalogueFile&) = delete;

  // The value every ingredient holds of every nutrient.
  static Currency ValueOf(int ingredient, int nutrient) {
    return Currency::FromRaw(1000 + (ingredient * 37 + nutrient * 11) % 90000);
  }

  double MegaBytes() const { return static_cast<double>(std::filesystem::file_size(path)) / 1e6; }

private:
  bool kept_ = false;

  // The ids of a kept file, as Build made them.
  void ReadBack() {
    auto ids = [&](const char* sql, std::vector<std::int32_t>& out, std::vector<std::string>* names) {
      db::Statement st = dm.Db().Prepare(sql);
      while (st.Step()) {
        out.push_back(static_cast<std::int32_t>(st.ColumnInt64(0)));
        if (names) names->push_back(st.ColumnText(1));
      }
    };
    ids("SELECT Id FROM Nut ORDER BY Id", nutrients, nullptr);
    ids("SELECT Id, Nombre FROM Ins ORDER BY Id", ingredients, &ingredientNames);
    ids("SELECT Id FROM Grupos ORDER BY Id", groups, nullptr);
    price = dm.GetIdNutriente("Precio");
  }

  // Every row through the module's operations, as one import.
  void Build(CatalogueSize size) {
    if (!dm.CrearNuevo(path) || !dm.AbrirKFX(path)) throw std::runtime_error("cannot create");
    db::Transaction import(dm.Db());
    price = dm.GetIdNutriente("Precio");
    nutrients = {price, dm.GetIdNutriente("Materia Seca")};
    for (int g = 0; g < kCatalogueGroups; ++g) {
      dm.Db().Execute("INSERT INTO Grupos (Nombre, Precio) VALUES (?, ?)", "Grupo " + std::to_string(g), price);
      groups.push_back(static_cast<std::int32_t>(dm.Db().LastInsertRowId()));
      dm.AddEIENToGroup(groups.back());
    }
    for (int n = 2; n < size.nutrients; ++n) {
      const std::string name = "Nutriente " + std::to_string(n);
      nutrients.push_back(dm.NuevoNutriente(name, "%", 0));
    }
    std::vector<TValueWrite> values;
    for (int i = 0; i < size.ingredients; ++i) {
      ingredientNames.push_back("Insumo " + std::to_string(i));
      const std::int32_t id = dm.NuevoInsumo(ingredientNames.back());
      ingredients.push_back(id);
      values.clear();
      for (int n = 0; n < size.nutrients; ++n) values.push_back({id, nutrients[static_cast<std::size_t>(n)], ValueOf(i, n)});
      AddorChgValores(dm, values);
    }
    import.Commit();
  }
};

// One file per size, built on first use and kept for the whole run.
inline CatalogueFile& CatalogueFileOfSize(int size) {
  static std::map<int, std::unique_ptr<CatalogueFile>> files;
  auto& file = files[size];
  if (!file) file = std::make_unique<CatalogueFile>(kCatalogueSizes.at(static_cast<std::size_t>(size)));
  return *file;
}

}  // namespace vorl::bench
