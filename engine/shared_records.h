#pragma once
// Records, globals, constant tables and shared texts used across the program.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "currency.h"

namespace vorl {

// Carries a formula or mix to the window about to open and to the engine.
struct TMezclaData {
  std::int32_t IdG = 0;     // group
  std::int32_t IdM = 0;     // stored formula or mix
  std::int32_t Precio = 0;  // the group's price nutrient
  std::int32_t Unidad = 0;
  std::int32_t tIdM = 0;    // the formula's working copy
  std::int32_t Base = 0;
  float Peso = 0;
  float PesoAF = 0;
  std::string StrGrupo;     // name of the group
  Currency Costo;           // total cost of a mix
  Currency Suma;            // total quantity of a mix
};

// Header of the open database, read from its DEF table.
struct TKFXrec {
  std::int32_t Version = 0;
  std::string Serie;
  std::string Titulo;
  std::string Autor;
  std::string Comentario;
};

// Globals: used from the user-interface thread only.
extern std::string StartDatabase;
extern std::string DataFolder;
extern std::string ReportsFolder;
extern TMezclaData MezclaData;
extern TKFXrec DatabaseHeader;
extern std::string ProgramVersion;

// Sort orders and index names of the catalogue windows, by sort code.
inline constexpr std::array<std::string_view, 4> NutValueSortClauses = {
    "Nombre ASC", "Nombre DESC", "Valor ASC", "Valor DESC"};
inline constexpr std::array<std::string_view, 4> NutIndexNames = {
    "Nombre", "NombreD", "Unidad", "UnidadD"};
inline constexpr std::array<std::string_view, 2> InsIndexNames = {"Nombre", "NombreD"};
inline constexpr std::array<std::string_view, 6> InsValueSortClauses = {
    "Nombre ASC", "Nombre DESC", "Unidad ASC", "Unidad DESC", "Valor ASC", "Valor DESC"};

// State flag of a ticked box cell (DFCS_CHECKED), by tick state.
inline constexpr std::int32_t CheckBoxStates[2] = {0, 0x0400};

inline constexpr std::string_view UnitKg = "Kg";
inline constexpr std::string_view UnitTon = "TM";
inline constexpr float KgPerTon = 1000.0f;

// The application's shared texts.
namespace texts {
inline constexpr std::string_view SensibilidadMinima = "Sensibilidad mínima";
inline constexpr std::string_view Sensibilidades = "Sensibilidades";
inline constexpr std::string_view Solucion = "Solución";
inline constexpr std::string_view Total = "TOTAL";
inline constexpr std::string_view Unidad = "Unidad";
inline constexpr std::string_view Valor = "Valor";
inline constexpr std::string_view Insumo = "Insumo";
inline constexpr std::string_view Lote = "Lote";
inline constexpr std::string_view MateriaSeca = "Materia Seca";
inline constexpr std::string_view OtraInstancia = "No puede abrir otra instancia del software.";
inline constexpr std::string_view ModoLectura = "Base de datos en modo lectura.";
inline constexpr std::string_view Nutriente = "Nutriente";
inline constexpr std::string_view Precio = "Precio";
inline constexpr std::string_view PrecioActual = "Precio actual";
inline constexpr std::string_view RestriccionMaxima = "Restricción máxima";
inline constexpr std::string_view RestriccionMinima = "Restricción mínima";
inline constexpr std::string_view Resultado = "Resultado";
inline constexpr std::string_view SensibilidadInsumos = "SENSIBILIDAD DE INSUMOS";
inline constexpr std::string_view SensibilidadNutrientes = "SENSIBILIDAD DE NUTRIENTES";
inline constexpr std::string_view SensibilidadPrecios = "SENSIBILIDAD DE PRECIOS";
inline constexpr std::string_view SensibilidadMaxima = "Sensibilidad máxima";
inline constexpr std::string_view AhorroGasto = "Ahorro /Gasto  x ";
inline constexpr std::string_view BaseDeDatos = "Base de datos";
inline constexpr std::string_view Cantidad = "Cantidad";
inline constexpr std::string_view Costo = "Costo";
inline constexpr std::string_view EditarContenido = "Editar contenido";
inline constexpr std::string_view CostoRacion = "El costo de la ración por %s es %.2n";
inline constexpr std::string_view FechaYHora = "Fecha y hora";
inline constexpr std::string_view Formula = "Fórmula";
inline constexpr std::string_view Formulador = "Formulador";
inline constexpr std::string_view Grupo = "Grupo";
inline constexpr std::string_view Infinito = "infinito";
}  // namespace texts

}  // namespace vorl
