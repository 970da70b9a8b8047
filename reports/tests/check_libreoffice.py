#!/usr/bin/env python3
"""Converts sample workbooks with LibreOffice and checks what it read.

Usage: check_libreoffice.py <samples-folder> <artifacts-folder>

Exits 77 (skipped) when LibreOffice is not installed. Every sheet of the
samples is converted to CSV as shown on screen (number formats applied), and
looks.xls to PDF, which is kept in the artifacts folder for a person to look
at. LibreOffice runs with a private profile so parallel runs do not collide.
"""
import csv
import json
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
TIMEOUT = 180
# Field separator, quote, UTF-8, first line, column formats, language,
# quote all texts, detect special numbers, save as shown, export formulas,
# remove spaces, every sheet to its own file.
CSV_FILTER = 'csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true,false,false,-1'

FAILURES = []


def check(condition, message):
    if not condition:
        FAILURES.append(message)


def convert(soffice, profile, target, files, outdir):
    command = [soffice, f"-env:UserInstallation=file://{profile}", "--headless", "--norestore",
               "--nolockcheck", "--convert-to", target, "--outdir", outdir] + files
    env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8", SAL_USE_VCLPLUGIN="svp")
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=TIMEOUT,
                            env=env, check=False)
    if result.returncode != 0:
        FAILURES.append(f"soffice --convert-to {target} exited {result.returncode}: {result.stdout.decode()[-400:]}")


def read_csv(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.reader(f))


def cell(rows, a1_row, a1_col):
    """Text of a cell by 1-based row and column, '' past the end."""
    if a1_row - 1 >= len(rows):
        return ""
    row = rows[a1_row - 1]
    return row[a1_col - 1] if a1_col - 1 < len(row) else ""


def check_looks(outdir):
    lote = read_csv(os.path.join(outdir, "looks-Lote.csv"))
    check(cell(lote, 1, 2) == "Vorl AF — Nutrición Animal S.A.", f"banner: {cell(lote, 1, 2)!r}")
    check(cell(lote, 1, 3) == "", "banner merged: C1 must be empty")
    check(cell(lote, 3, 2) == "RESULTADO DE LA MEZCLA", f"title: {cell(lote, 3, 2)!r}")
    labels = ["Mezcla: ", "Fecha y hora", "Base de datos", "Grupo", "Formulador"]
    values = ["Iniciador pollos", "09/03/2025 14:30:05", "granja.KFX", "Aves de engorde", "Ing. Pérez"]
    for i in range(5):
        check(cell(lote, 5 + i, 2) == labels[i], f"label row {5 + i}: {cell(lote, 5 + i, 2)!r}")
        check(cell(lote, 5 + i, 3) == values[i], f"info row {5 + i}: {cell(lote, 5 + i, 3)!r}")
    check(lote[10][1:6] == ["Insumo", "Cantidad", "%", "Precio", "Costo"], f"headers: {lote[10]}")
    # Number formats as shown: 0.0000, #,##0.00 and #,##0.0000.
    check(lote[11][1:6] == ["Maíz amarillo", "612.3456", "61.2346", "1.25", "765.43"], f"first row: {lote[11]}")
    check(lote[12][1:6] == ["Harina de soya 46%", "250.0000", "25.0000", "2.10", "525.00"], f"second row: {lote[12]}")
    check(lote[15][1:6] == ["TOTAL", "1000.0000", "100.0000", "1.46", "1,456.7000"], f"TOTAL row: {lote[15]}")
    check(cell(lote, 18, 2) == "La solución óptima al mínimo costo es de 1.4567 S/", "cost sentence")

    contenido = read_csv(os.path.join(outdir, "looks-Contenido.csv"))
    check(cell(contenido, 1, 2) == "Vorl AF — Nutrición Animal S.A.", "banner on the second sheet")
    check(cell(contenido, 3, 2) == "CONTENIDO NUTRICIONAL", "second title")
    check(contenido[5][1:4] == ["Energía metabolizable", "Kcal/kg", "1.5000"], f"content row: {contenido[5]}")


def check_several_sheets(outdir, folder):
    with open(os.path.join(folder, "several_sheets.json"), encoding="utf-8") as f:
        manifest = json.load(f)
    names = [s["name"] for s in manifest["sheets"]]
    for name in names:
        path = os.path.join(outdir, f"several_sheets-{name}.csv")
        check(os.path.exists(path), f"no CSV for sheet {name!r}")
    contenido = read_csv(os.path.join(outdir, "several_sheets-Contenido.csv"))
    check(cell(contenido, 2, 1) == "Proteína cruda (%) — Ω€ 中文 😀", f"wide text: {cell(contenido, 2, 1)!r}")
    check(cell(contenido, 8, 5) == "unidas", "merged text")
    # Blanks and empty texts (a zero-length shared string) show nothing, and
    # the strings after the empty one keep their places.
    check(contenido[6][1:5] == ["", "", "", ""], f"row 7: {contenido[6]}")
    lote = read_csv(os.path.join(outdir, "several_sheets-Lote.csv"))
    check(len(lote) == 300 and cell(lote, 300, 1) == "Fila 300", f"Lote has {len(lote)} rows")
    third = read_csv(os.path.join(outdir, f"several_sheets-{names[2]}.csv"))
    check(cell(third, 1, 1) == "-7.5", f"third sheet: {third}")


def check_long_strings(outdir, folder):
    with open(os.path.join(folder, "long_strings.json"), encoding="utf-8") as f:
        manifest = json.load(f)
    rows = read_csv(os.path.join(outdir, "long_strings-Textos.csv"))
    for row, col, kind, value, _ in manifest["sheets"][0]["cells"]:
        got = cell(rows, row + 1, col + 1)
        if got != value:
            FAILURES.append(f"long_strings R{row + 1}C{col + 1}: {got[:40]!r}... ({len(got)}) != "
                            f"{value[:40]!r}... ({len(value)})")
            break


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    folder, artifacts = sys.argv[1], sys.argv[2]
    soffice = shutil.which("soffice") or shutil.which("libreoffice")
    if soffice is None:
        print("LibreOffice is not installed: skipped")
        return SKIP
    work = tempfile.mkdtemp(prefix="vorl-libreoffice-")
    try:
        profile = os.path.join(work, "profile")
        outdir = os.path.join(work, "out")
        os.makedirs(outdir)
        files = [os.path.join(folder, f"{name}.xls") for name in ("looks", "several_sheets", "long_strings")]
        convert(soffice, profile, CSV_FILTER, files, outdir)
        convert(soffice, profile, "pdf", [files[0]], outdir)
        if not FAILURES:
            check_looks(outdir)
            check_several_sheets(outdir, folder)
            check_long_strings(outdir, folder)
            pdf = os.path.join(outdir, "looks.pdf")
            with open(pdf, "rb") as f:
                check(f.read(5) == b"%PDF-", "looks.pdf is not a PDF")
            os.makedirs(artifacts, exist_ok=True)
            shutil.copyfile(pdf, os.path.join(artifacts, "reports-looks.pdf"))
    except (OSError, subprocess.TimeoutExpired, IndexError) as error:
        FAILURES.append(f"{type(error).__name__}: {error}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for failure in FAILURES:
        print("FAIL:", failure)
    if FAILURES:
        return 1
    print("LibreOffice read the workbooks as written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
