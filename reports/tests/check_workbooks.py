#!/usr/bin/env python3
"""Reads every sample workbook with xlrd and compares it with its manifest.

Usage: check_workbooks.py <folder>

The folder holds <name>.xls files with <name>.json manifests (what the
workbook model held when it was saved) and big_stream.cfb (a compound
document with one large stream of known bytes). Besides the comparison, the
report look is checked against fixed expectations worked out here, not taken
from the manifest.
"""
import json
import os
import sys

import xlrd
from xlrd import compdoc

FAILURES = []

# Excel's object-model colours of the report look (red in the lowest byte).
PART_COLOURS = {
    "dark blue": 7884319, "light blue": 15123099, "mid blue": 11892015,
    "very light blue": 16247773, "white": 16777215, "black": 0, "red": 255, "yellow": 65535,
}


def check(condition, message):
    if not condition:
        FAILURES.append(message)


def rgb_of(colour):
    return (colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF)


def nearest_index(book, colour):
    """Nearest entry of the file's palette (indices 8..63), lowest index on ties."""
    want = rgb_of(colour)
    best = None
    for index in range(8, 64):
        rgb = book.colour_map[index]
        distance = sum((a - b) ** 2 for a, b in zip(rgb, want))
        if best is None or distance < best[0]:
            best = (distance, index)
    return best[1]


def xf_of(book, sheet, row, col):
    return book.xf_list[sheet.cell_xf_index(row, col)]


def compare_with_manifest(path, manifest):
    book = xlrd.open_workbook(path, formatting_info=True, on_demand=False)
    where = os.path.basename(path)
    names = [s["name"] for s in manifest["sheets"]]
    check(book.sheet_names() == names, f"{where}: sheet names {book.sheet_names()} != {names}")

    # Formats are stored once each.
    fonts = [(f.name, f.height, f.bold, f.colour_index) for i, f in enumerate(book.font_list) if i >= 5]
    check(len(fonts) == len(set(fonts)), f"{where}: a font is stored twice")
    check(len(book.font_list) == 4 or book.font_list[4].name == "Dummy Font",
          f"{where}: font index 4 must not exist in the file")
    cell_xfs = [xf for xf in book.xf_list if not xf.is_style]
    check(len([xf for xf in book.xf_list if xf.is_style]) == 15, f"{where}: expected 15 style XFs")
    keys = [(xf.font_index, xf.format_key, xf.alignment.hor_align, xf.alignment.vert_align,
             xf.alignment.text_wrapped, xf.background.fill_pattern, xf.background.pattern_colour_index)
            for xf in cell_xfs[1:]]
    check(len(keys) == len(set(keys)), f"{where}: a cell format is stored twice")

    for sx, expected in enumerate(manifest["sheets"]):
        if sx >= book.nsheets:
            break
        sheet = book.sheet_by_index(sx)
        at = f"{where}[{expected['name']}]"
        expected_cells = set()
        for row, col, kind, value, fmt in expected["cells"]:
            expected_cells.add((row, col))
            name = f"{at} R{row + 1}C{col + 1}"
            try:
                cell = sheet.cell(row, col)
            except IndexError:
                FAILURES.append(f"{name}: missing")
                continue
            want_type = {"n": xlrd.XL_CELL_NUMBER, "s": xlrd.XL_CELL_TEXT, "b": xlrd.XL_CELL_BLANK}[kind]
            check(cell.ctype == want_type, f"{name}: type {cell.ctype} != {want_type}")
            if kind != "b":
                check(cell.value == value, f"{name}: value {cell.value!r:.80} != {value!r:.80}")
            xf = book.xf_list[cell.xf_index]
            font = book.font_list[xf.font_index]
            got = {
                "font": font.name, "height": font.height, "bold": font.bold, "color": font.colour_index,
                "fill": xf.background.pattern_colour_index if xf.background.fill_pattern == 1 else 0,
                "numfmt": book.format_map[xf.format_key].format_str,
                "h": xf.alignment.hor_align, "v": xf.alignment.vert_align, "wrap": xf.alignment.text_wrapped,
            }
            if xf.background.fill_pattern not in (0, 1):
                FAILURES.append(f"{name}: fill pattern {xf.background.fill_pattern}")
            for key, want in fmt.items():
                check(got[key] == want, f"{name}: {key} {got[key]!r} != {want!r}")
        # Nothing beyond the manifest.
        for row in range(sheet.nrows):
            for col in range(sheet.row_len(row)):
                if sheet.cell_type(row, col) != xlrd.XL_CELL_EMPTY:
                    check((row, col) in expected_cells, f"{at} R{row + 1}C{col + 1}: unexpected cell")

        got_merges = sorted(tuple(m) for m in sheet.merged_cells)
        want_merges = sorted(tuple(m) for m in expected["merges"])
        check(got_merges == want_merges, f"{at}: merges {got_merges} != {want_merges}")
        for col, width in expected["colwidths"].items():
            info = sheet.colinfo_map.get(int(col))
            check(info is not None and info.width == round(width * 256),
                  f"{at}: width of column {col}: {info and info.width} != {round(width * 256)}")
        for row, height in expected["rowheights"].items():
            info = sheet.rowinfo_map.get(int(row))
            check(info is not None and info.height == round(height * 20) and info.height_mismatch,
                  f"{at}: height of row {row}: {info and info.height} != {round(height * 20)}")
    return book


def check_looks(book):
    """The report look, from fixed expectations."""
    lote = book.sheet_by_name("Lote")
    palette = {name: nearest_index(book, colour) for name, colour in PART_COLOURS.items()}
    # The documented nearest colours of the look.
    for name, rgb in [("dark blue", (0, 51, 102)), ("light blue", (153, 204, 255)), ("mid blue", (0, 102, 204)),
                      ("very light blue", (204, 255, 255)), ("white", (255, 255, 255)), ("black", (0, 0, 0)),
                      ("red", (255, 0, 0)), ("yellow", (255, 255, 0))]:
        check(book.colour_map[palette[name]] == rgb, f"looks: {name} maps to {book.colour_map[palette[name]]}")

    def look(sheet, row, col, what, *, font=None, size=None, bold=None, colour=None, fill=None, fill_rgb=None,
             h=None, v=None, fmt=None, wrap=None):
        xf = xf_of(book, sheet, row, col)
        f = book.font_list[xf.font_index]
        at = f"looks {sheet.name} {what} R{row + 1}C{col + 1}"
        if font is not None:
            check(f.name == font, f"{at}: font {f.name}")
        if size is not None:
            check(f.height == round(size * 20), f"{at}: size {f.height / 20}")
        if bold is not None:
            check(bool(f.bold) == bold and (f.weight == 700) == bold, f"{at}: bold {f.bold}/{f.weight}")
        if colour is not None:
            check(f.colour_index == palette[colour], f"{at}: font colour {f.colour_index}")
        if fill is not None:
            check(xf.background.fill_pattern == 1 and xf.background.pattern_colour_index == palette[fill],
                  f"{at}: fill {xf.background.fill_pattern}/{xf.background.pattern_colour_index}")
        if fill_rgb is not None:
            check(xf.background.fill_pattern == 1 and book.colour_map[xf.background.pattern_colour_index] == fill_rgb,
                  f"{at}: fill {book.colour_map.get(xf.background.pattern_colour_index)}")
        if h is not None:
            check(xf.alignment.hor_align == h, f"{at}: horizontal {xf.alignment.hor_align}")
        if v is not None:
            check(xf.alignment.vert_align == v, f"{at}: vertical {xf.alignment.vert_align}")
        if fmt is not None:
            check(book.format_map[xf.format_key].format_str == fmt, f"{at}: format {book.format_map[xf.format_key].format_str}")
        if wrap is not None:
            check(bool(xf.alignment.text_wrapped) == wrap, f"{at}: wrap")

    # Sheet frame.
    check(lote.colinfo_map[0].width == round(1.14 * 256), "looks: column A width")
    check(lote.colinfo_map[1].width == 23 * 256, "looks: column B width")
    check(lote.rowinfo_map[2].height == 430, "looks: row 3 height")
    # Rows nobody sized grow with their largest font, as the spreadsheet does.
    check(lote.rowinfo_map[0].height == 420 and not lote.rowinfo_map[0].height_mismatch, "looks: banner row height")
    check(lote.rowinfo_map[10].height == 315, "looks: header row height")
    check(lote.rowinfo_map[11].height == 300, "looks: body row height")
    # Banner: B1:F1 merged, right, Calibri 16 bold dark blue, the banner text.
    check((0, 1, 1, 6) in lote.merged_cells, "looks: banner not merged over B1:F1")
    check(lote.cell_value(0, 1) == "Vorl AF — Nutrición Animal S.A.", "looks: banner text")
    for col in range(1, 6):
        look(lote, 0, col, "banner", font="Calibri", size=16, bold=True, colour="dark blue", h=3)
    check(xf_of(book, lote, 0, 1).background.fill_pattern == 0, "looks: banner has a fill")
    # Title.
    check((2, 3, 1, 6) in lote.merged_cells, "looks: title not merged over B3:F3")
    check(lote.cell_value(2, 1) == "RESULTADO DE LA MEZCLA", "looks: title text")
    look(lote, 2, 1, "title", font="Calibri", size=16, bold=True, colour="dark blue", fill="light blue", h=2, v=2)
    # Labels and info block.
    labels = ["Mezcla: ", "Fecha y hora", "Base de datos", "Grupo", "Formulador"]
    values = ["Iniciador pollos", "09/03/2025 14:30:05", "granja.KFX", "Aves de engorde", "Ing. Pérez"]
    for i in range(5):
        check(lote.cell_value(4 + i, 1) == labels[i], f"looks: label {i + 5}")
        check(lote.cell_value(4 + i, 2) == values[i], f"looks: info value {i + 5}")
        look(lote, 4 + i, 1, "label", font="Calibri", size=11, bold=True, colour="white", fill="mid blue")
        for col in range(2, 6):
            look(lote, 4 + i, col, "info", font="Calibri", size=11, bold=True, colour="black",
                 fill="very light blue", h=1)
    # Column headers.
    check([lote.cell_value(10, c) for c in range(1, 6)] == ["Insumo", "Cantidad", "%", "Precio", "Costo"],
          "looks: header texts")
    for col in range(1, 6):
        look(lote, 10, col, "header", font="Calibri", size=12, bold=True, colour="white", fill="mid blue", h=2, v=1)
    # Body rows.
    look(lote, 11, 1, "name cell", font="Calibri", size=11, bold=False, fill_rgb=(153, 204, 255))
    check(lote.cell_value(11, 1) == "Maíz amarillo", "looks: first ingredient")
    look(lote, 12, 2, "number cell", font="Calibri", size=11, bold=False, fill_rgb=(255, 255, 204), fmt="0.0000")
    look(lote, 13, 4, "price cell", fill_rgb=(255, 255, 204), fmt="#,##0.00")
    check(lote.cell_value(11, 2) == 612.3456, "looks: quantity value")
    # Status marks.
    look(lote, 11, 2, "minimum mark", fill="red")
    look(lote, 11, 3, "solution mark", colour="red", fill_rgb=(255, 255, 204))
    look(lote, 12, 4, "maximum mark", fill="yellow")
    # TOTAL row.
    check(lote.cell_value(15, 1) == "TOTAL", "looks: TOTAL")
    look(lote, 15, 1, "total", font="Calibri", size=12, bold=True, colour="white", fill="mid blue", h=2)
    look(lote, 15, 2, "total", size=12, bold=True, colour="white", fill="mid blue", fmt="0.0000")
    look(lote, 15, 5, "total", fmt="#,##0.0000")
    look(lote, 17, 1, "sentence", font="Calibri", size=11, bold=False)

    contenido = book.sheet_by_name("Contenido")
    check(contenido.cell_value(0, 1) == "Vorl AF — Nutrición Animal S.A.", "looks: banner on the second sheet")
    look(contenido, 0, 1, "small banner", size=10.5, bold=True, colour="dark blue")
    look(contenido, 4, 3, "wrapped header", wrap=True, size=12, h=2, v=1)
    check(contenido.rowinfo_map[4].height == 600, "looks: wrapped header row height")
    look(contenido, 9, 1, "size 10", size=10, fill="very light blue")


def check_big_stream(path):
    with open(path, "rb") as f:
        data = f.read()
    doc = compdoc.CompDoc(data, logfile=open(os.devnull, "w"))
    stream = doc.get_named_stream("Workbook")
    size = 8 * 1024 * 1024 + 123
    check(stream is not None and len(stream) == size, f"big_stream: length {stream and len(stream)}")
    if stream is not None and len(stream) == size:
        want = bytes(((i * 7 + i // 251) & 0xFF) for i in range(size))
        check(stream == want, "big_stream: bytes differ")


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    folder = sys.argv[1]
    names = sorted(f[:-4] for f in os.listdir(folder) if f.endswith(".xls"))
    check(len(names) >= 5, f"expected the sample workbooks in {folder}, found {names}")
    for name in names:
        with open(os.path.join(folder, name + ".json"), encoding="utf-8") as f:
            manifest = json.load(f)
        book = compare_with_manifest(os.path.join(folder, name + ".xls"), manifest)
        if name == "looks":
            check_looks(book)
        print(f"checked {name}.xls: {sum(len(s['cells']) for s in manifest['sheets'])} cells")
    check_big_stream(os.path.join(folder, "big_stream.cfb"))
    for failure in FAILURES[:60]:
        print("FAIL:", failure)
    if FAILURES:
        print(f"{len(FAILURES)} failures")
        return 1
    print("all workbooks read back as written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
