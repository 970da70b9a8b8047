#!/usr/bin/env python3
"""Reads one report workbook with xlrd and checks the cells that carry meaning.

Usage: check_reports.py <kind> <file.xls>
       check_reports.py expect <file.xls> <expectations.json>
kind: batch, sensitivity, solution, contribution, mix, mix_contribution.
The second form checks a list of cells that a test worked out from the
database behind the report: [{"sheet", "cell", and one or more of "text",
"number" (with "tol"), "empty", "empty_text" (a text cell of no
characters), "fill" (a colour name, or "body" for the
light yellow of number cells), "font" (a colour name or "default"),
"bold", "format"}, ...].

The expectations are worked out here from the report layouts and from the
inputs the C++ test hands the builders (see report_xlrd_test.cpp); they are
not read from the writer's model.
"""
import re
import sys

import xlrd

FAILURES = []
COLOURS = {"dark blue": 7884319, "light blue": 15123099, "mid blue": 11892015,
           "very light blue": 16247773, "white": 16777215, "black": 0, "red": 255, "yellow": 65535}
PALE_BLUE = (153, 204, 255)     # palette 37, name cells
LIGHT_YELLOW = (255, 255, 204)  # palette 19, number cells


class Sheet:
    def __init__(self, book, name):
        self.book = book
        self.sheet = book.sheet_by_name(name)
        self.name = name

    def _at(self, a1):
        m = re.fullmatch(r"([A-Z]+)(\d+)", a1)
        col = 0
        for ch in m.group(1):
            col = col * 26 + ord(ch) - 64
        return int(m.group(2)) - 1, col - 1

    def cell(self, a1):
        row, col = self._at(a1)
        if row >= self.sheet.nrows or col >= self.sheet.row_len(row):
            return None
        return self.sheet.cell(row, col)

    def xf(self, a1):
        c = self.cell(a1)
        return None if c is None else self.book.xf_list[c.xf_index]

    def check(self, cond, a1, msg):
        if not cond:
            FAILURES.append(f"{self.name}!{a1}: {msg}")

    def text(self, a1, want):
        if want == "":
            self.no_value(a1)  # an empty text leaves the cell empty
            return
        c = self.cell(a1)
        self.check(c is not None and c.ctype == xlrd.XL_CELL_TEXT and c.value == want, a1,
                   f"text {c and c.value!r} != {want!r}")

    def empty_text(self, a1):
        """A text cell of no characters, not a blank one."""
        c = self.cell(a1)
        self.check(c is not None and c.ctype == xlrd.XL_CELL_TEXT and c.value == "", a1,
                   f"not an empty text: type {c and c.ctype}, value {c and c.value!r}")

    def num(self, a1, want, tol=1e-9):
        c = self.cell(a1)
        self.check(c is not None and c.ctype == xlrd.XL_CELL_NUMBER and abs(c.value - want) <= tol, a1,
                   f"number {c and c.value!r} != {want!r}")

    def no_value(self, a1):
        """Empty, blank or an empty text: nothing shows."""
        c = self.cell(a1)
        self.check(c is None or c.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK) or
                   (c.ctype == xlrd.XL_CELL_TEXT and c.value == ""), a1, f"holds {c and c.value!r}")

    def look(self, a1, *, fmt=None, fill=None, fill_rgb=None, colour=None, bold=None, size=None, h=None, v=None,
             wrap=None, font=None):
        xf = self.xf(a1)
        if xf is None:
            self.check(False, a1, "no cell")
            return
        f = self.book.font_list[xf.font_index]
        if fmt is not None:
            got = self.book.format_map[xf.format_key].format_str
            self.check(got == fmt, a1, f"format {got!r} != {fmt!r}")
        solid = xf.background.fill_pattern == 1
        colour_at = self.book.colour_map.get(xf.background.pattern_colour_index)
        if fill is not None:
            want = nearest_rgb(self.book, COLOURS[fill])
            self.check(solid and colour_at == want, a1, f"fill {solid and colour_at} != {fill}")
        if fill_rgb is not None:
            self.check(solid and colour_at == fill_rgb, a1, f"fill {solid and colour_at} != {fill_rgb}")
        if colour is not None:
            got = self.book.colour_map.get(f.colour_index)
            if colour == "default":
                self.check(f.colour_index in (0x7FFF, 8, 64) or got == (0, 0, 0), a1, f"font colour {got}")
            else:
                want = nearest_rgb(self.book, COLOURS[colour])
                self.check(got == want, a1, f"font colour {got} != {colour}")
        if bold is not None:
            self.check(bool(f.bold) == bold, a1, f"bold {f.bold}")
        if size is not None:
            self.check(f.height == round(size * 20), a1, f"size {f.height / 20}")
        if font is not None:
            self.check(f.name == font, a1, f"font {f.name}")
        if h is not None:
            self.check(xf.alignment.hor_align == h, a1, f"horizontal {xf.alignment.hor_align} != {h}")
        if v is not None:
            self.check(xf.alignment.vert_align == v, a1, f"vertical {xf.alignment.vert_align} != {v}")
        if wrap is not None:
            self.check(bool(xf.alignment.text_wrapped) == wrap, a1, "wrap")

    def merged(self, first, last):
        r1, c1 = self._at(first)
        r2, c2 = self._at(last)
        self.check((r1, r2 + 1, c1, c2 + 1) in self.sheet.merged_cells, first, f"not merged to {last}")

    def width(self, col_letter, chars):
        _, col = self._at(col_letter + "1")
        info = self.sheet.colinfo_map.get(col)
        self.check(info is not None and info.width == round(chars * 256), col_letter + "1",
                   f"width {info and info.width / 256} != {chars}")


def nearest_rgb(book, colour):
    want = (colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF)
    best = min(range(8, 64), key=lambda i: (sum((a - b) ** 2 for a, b in zip(book.colour_map[i], want)), i))
    return book.colour_map[best]


H_LEFT, H_CENTRE, H_RIGHT, V_CENTRE = 1, 2, 3, 1
BANNER = "Vorl AF — Nutrición Animal S.A."


def frame(s, last, title, banner_size=16):
    s.width("A", 1.14)
    s.merged("B1", last + "1")
    s.text("B1", BANNER)
    s.look("B1", size=banner_size, bold=True, colour="dark blue", h=H_RIGHT, font="Calibri")
    s.merged("B3", last + "3")
    s.text("B3", title)
    s.look("B3", size=16, bold=True, colour="dark blue", fill="light blue", h=H_CENTRE)
    s.check(s.sheet.rowinfo_map[2].height == 430, "B3", "row 3 height")


def info_block(s, label, values, last="F"):
    labels = [label, "Fecha y hora", "Base de datos", "Grupo", "Formulador"]
    for i in range(5):
        s.text(f"B{5 + i}", labels[i])
        s.look(f"B{5 + i}", size=11, bold=True, colour="white", fill="mid blue")
        s.text(f"C{5 + i}", values[i])
        s.look(f"C{5 + i}", bold=True, colour="black", fill="very light blue", h=H_LEFT)
        s.look(f"{last}{5 + i}", fill="very light blue")


def header_row(s, row, texts):
    for i, t in enumerate(texts):
        a1 = f"{chr(ord('B') + i)}{row}"
        if t is None:
            s.no_value(a1)
        else:
            s.text(a1, t)
        s.look(a1, size=12, bold=True, colour="white", fill="mid blue", h=H_CENTRE, v=V_CENTRE)


def name_cell(s, a1, text):
    s.text(a1, text)
    s.look(a1, fill_rgb=PALE_BLUE, size=11, bold=False)


def number_cell(s, a1, value, fmt="0.0000"):
    if value is None:
        s.no_value(a1)
    else:
        s.num(a1, value)
    s.look(a1, fill_rgb=LIGHT_YELLOW, fmt=fmt)


def total_look(s, a1, **kw):
    s.look(a1, size=12, bold=True, colour="white", fill="mid blue", **kw)


def check_batch(book):
    s = Sheet(book, "Lote")
    frame(s, "F", "PREPARAR LOTE DE     1,0000 Kgs.")
    for col, w in zip("BCDEF", (23, 11, 11, 11, 11)):
        s.width(col, w)
    for a1, t in [("B5", "Fórmula"), ("B6", "Fecha y hora"), ("B8", "Base de datos"), ("B9", "Grupo"),
                  ("B10", "Formulador")]:
        s.text(a1, t)
    s.look("B5", size=11, fill="mid blue", colour="white")
    s.look("B8", size=10, fill="mid blue", colour="white")
    s.look("F10", size=10, fill="very light blue")
    s.no_value("B7")
    s.text("C5", "Inicio pollos")
    s.text("C9", "Pollos")
    s.text("C10", "Ing. Pérez")
    header_row(s, 12, ["Insumo", "Cantidad", "%", "Precio", "Costo"])
    rows = [("Harina de soya", 0.5, 50, 0.25, 0.12), ("Maíz", 0.25, 25, 1.5, 0.38), ("Afrecho", 0.25, 25, 2, 0.5)]
    for i, (name, qty, pct, price, cost) in enumerate(rows):
        r = 13 + i
        name_cell(s, f"B{r}", name)
        number_cell(s, f"C{r}", qty)
        number_cell(s, f"D{r}", pct)
        number_cell(s, f"E{r}", price, "#,##0.00")
        number_cell(s, f"F{r}", cost, "#,##0.00")
    s.text("B16", "TOTAL")
    s.num("C16", 1)
    s.num("D16", 100)
    s.no_value("E16")
    s.num("F16", 1)
    for col in "BCDEF":
        total_look(s, f"{col}16", h=H_CENTRE)
    s.look("D16", fmt="0.0000")
    s.look("F16", fmt="#,##0.00")


def check_sensitivity(book):
    s = Sheet(book, "Sensibilidades")
    frame(s, "F", "SENSIBILIDAD DE INSUMOS")
    s.width("B", 25)
    s.width("F", 14)
    s.text("B5", "Fórmula")
    header_row(s, 12, ["Insumo", "Restricción mínima", "Solución", "Restricción máxima", "Ahorro /Gasto  x TM"])
    s.look("F12", wrap=True)
    name_cell(s, "B13", "Maíz")
    number_cell(s, "C13", 0)
    number_cell(s, "E13", 70)
    s.empty_text("F13")  # negative shadow price
    s.look("F13", fmt="#,##0.00", fill_rgb=LIGHT_YELLOW)
    s.text("F14", "infinito")
    number_cell(s, "F15", 99999.9999, "#,##0.00")
    s.text("B17", "El costo de la ración por TM es 1.500,00")
    s.look("B17", font="Calibri", bold=False)
    s.text("B20", "SENSIBILIDAD DE NUTRIENTES")
    s.merged("B20", "F20")
    header_row(s, 22, ["Nutriente", "Restricción mínima", "Solución", "Restricción máxima", "Ahorro /Gasto  x TM"])
    s.look("C23", fill="red")
    s.look("D23", colour="red")
    s.look("E23", fill="red")
    s.no_value("E23")
    s.look("C24", fill_rgb=LIGHT_YELLOW)
    s.text("B27", "SENSIBILIDAD DE PRECIOS")
    s.merged("B27", "E27")
    header_row(s, 29, ["Insumo", "Sensibilidad mínima", "Precio actual", "Sensibilidad máxima"])
    # The wrapped column heads take two lines of their 12-point font.
    for row in (12, 22, 29):
        info = s.sheet.rowinfo_map.get(row - 1)
        s.check(info is not None and info.height == 630, f"B{row}", f"height {info and info.height} for two lines")
    number_cell(s, "C30", 0.25)
    number_cell(s, "D30", 0.3)
    number_cell(s, "E30", None)
    number_cell(s, "E31", None)
    number_cell(s, "E32", 0.75)


def check_solution(book):
    s = Sheet(book, "Sol_Opt")
    frame(s, "G", "SOLUCIÓN ÓPTIMA AL MÍNIMO COSTO")
    for col, w in zip("BCDEFG", (23, 11, 11, 11, 14, 11)):
        s.width(col, w)
    info_block(s, "Fórmula", ["Inicio", "09/03/2025 14:30:05", "granja.kfx", "Pollos", "Ing. Pérez"], "G")
    header_row(s, 11, [None, "Mínimo", "Solución", "Máximo", None, "Costo"])
    header_row(s, 12, ["Insumos", "%", "%", "%", "Kg/TM", "S//TM"])
    name_cell(s, "B13", "Maíz")
    number_cell(s, "D13", 25.5)
    s.look("D13", bold=True)
    number_cell(s, "F13", 255, "#,##0.0000")
    number_cell(s, "G13", 510, "#,##0.0000")
    # Status 7 (at the minimum), 9 (equality met) and 6 (equality not met).
    s.look("C14", fill="yellow")
    s.look("E14", fill_rgb=LIGHT_YELLOW)
    s.num("G14", 0)
    s.look("C15", fill="yellow")
    s.look("E15", fill="yellow")
    s.num("G15", 0.0002)
    s.look("C16", fill="red")
    s.look("E16", fill="red")
    s.look("D16", colour="red", fill_rgb=LIGHT_YELLOW)
    s.text("B17", "TOTAL")
    s.no_value("C17")
    s.num("D17", 100)
    s.num("F17", 1000)
    s.num("G17", 510.0002)
    for col in "BCDEFG":
        total_look(s, f"{col}17", v=V_CENTRE)
    s.look("G17", fmt="#,##0.00")
    s.look("F17", fmt="#,##0.0000")
    s.text("B19", "La solución óptima al mínimo costo es de 0,2875 $")
    c = Sheet(book, "Contenido")
    frame(c, "F", "CONTENIDO NUTRICIONAL")
    header_row(c, 5, ["Nutriente", "Unidad", "Rest. Mín.", "Cantidad", "Rest. Máx"])
    name_cell(c, "B6", "Calcio")
    c.no_value("D6")
    number_cell(c, "E6", 1.0025)
    name_cell(c, "B7", "Energía")
    c.look("F7", fill="yellow")
    c.num("F7", 3100)
    c.num("D8", 22)
    c.look("D8", fill="red")
    c.look("E8", colour="red")
    c.no_value("F8")


def check_contribution(book, mix):
    s = Sheet(book, "Aporte")
    frame(s, "F", "APORTE NUTRICIONAL")
    if mix:
        info_block(s, "Mezcla: ", ["Mezcla casera", "10/03/2025 08:00:00", "granja.kfx", "Cerdos", "Ing. Pérez"])
        rows, totals, nuts = [("Maíz", [0.6, 0.15]), ("Premezcla", [0, 0.05])], [0.6, 0.2], ["Calcio", "Fósforo"]
    else:
        info_block(s, "Fórmula", ["Inicio pollos", "09/03/2025 14:30:05", "granja.kfx", "Pollos", "Ing. Pérez"])
        rows, totals = [("Maíz", [0.0013, 1500]), ("Aceite", [-0.0013, 0])], [0.00004, 1500]
        nuts = ["Calcio", "Energía metabolizable"]
    s.no_value("B12")
    s.look("B12", fill="mid blue")
    s.text("B13", "Insumo")
    for j, n in enumerate(nuts):
        col = chr(ord("C") + j)
        s.text(f"{col}12", n)
        s.look(f"{col}12", wrap=True, size=12, fill="mid blue", colour="white")
        s.width(col, 12)
    # The heads' row is as high as the longest wrapped name: "Energía
    # metabolizable" takes three lines of the 12-point font in a column 12
    # characters wide, "Calcio" and "Fósforo" one.
    want = 315 if mix else 945
    s.check(s.sheet.rowinfo_map[11].height == want, "B12", f"row 12 height {s.sheet.rowinfo_map[11].height}, not {want}")
    for i, (name, values) in enumerate(rows):
        name_cell(s, f"B{14 + i}", name)
        for j, v in enumerate(values):
            number_cell(s, f"{chr(ord('C') + j)}{14 + i}", v)
    s.text("B16", "TOTAL")
    for j, v in enumerate(totals):
        s.num(f"{chr(ord('C') + j)}16", v)
        total_look(s, f"{chr(ord('C') + j)}16", fmt="0.0000", v=V_CENTRE)


def check_mix(book):
    s = Sheet(book, "Lote")
    frame(s, "F", "RESULTADO DE LA MEZCLA")
    for col, w in zip("BCDEF", (23, 13, 13, 13, 13)):
        s.width(col, w)
    info_block(s, "Mezcla: ", ["Mezcla casera", "10/03/2025 08:05:09", "granja.kfx", "Cerdos", "Ing. Pérez"])
    header_row(s, 11, ["Insumo", "Cantidad", "%", "Precio", "Costo"])
    name_cell(s, "B12", "Maíz")
    number_cell(s, "C12", 150)
    number_cell(s, "D12", 75)
    number_cell(s, "E12", 1.75, "#,##0.00")
    number_cell(s, "F12", 262.5, "#,##0.00")
    name_cell(s, "B13", "Premezcla")
    s.text("B14", "TOTAL")
    total_look(s, "B14", h=H_CENTRE)
    for col, v in zip("CDEF", (200, 100, 1.75, 350)):
        s.num(f"{col}14", v)
        total_look(s, f"{col}14")
    s.look("C14", fmt="0.0000")
    s.look("E14", fmt="#,##0.00")
    s.look("F14", fmt="#,##0.00")
    c = Sheet(book, "Contenido")
    frame(c, "D", "CONTENIDO NUTRICIONAL", banner_size=10.5)
    header_row(c, 5, ["Nutriente", "Unidad", "Valor"])
    name_cell(c, "B6", "Proteína")
    c.text("C6", "%")
    number_cell(c, "D6", 12.3456)
    name_cell(c, "B7", "Energía")
    c.no_value("B8")


def check_expectations(book, path):
    import json
    with open(path, encoding="utf-8") as f:
        items = json.load(f)
    sheets = {}
    for item in items:
        name = item["sheet"]
        if name not in sheets:
            sheets[name] = Sheet(book, name)
        s, a1 = sheets[name], item["cell"]
        if "text" in item:
            s.text(a1, item["text"])
        if "number" in item:
            s.num(a1, item["number"], item.get("tol", 1e-9))
        if item.get("empty"):
            s.no_value(a1)
        if item.get("empty_text"):
            s.empty_text(a1)
        if "fill" in item:
            if item["fill"] == "body":
                s.look(a1, fill_rgb=LIGHT_YELLOW)
            else:
                s.look(a1, fill=item["fill"])
        if "font" in item:
            s.look(a1, colour=item["font"])
        if "bold" in item:
            s.look(a1, bold=item["bold"])
        if "format" in item:
            s.look(a1, fmt=item["format"])
    return len(items)


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "expect":
        count = check_expectations(xlrd.open_workbook(sys.argv[2], formatting_info=True), sys.argv[3])
        for failure in FAILURES[:40]:
            print("FAIL:", failure)
        if FAILURES:
            print(f"{len(FAILURES)} failures")
            return 1
        print(f"{count} expectations met")
        return 0
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    kind, path = sys.argv[1], sys.argv[2]
    book = xlrd.open_workbook(path, formatting_info=True)
    checks = {"batch": check_batch, "sensitivity": check_sensitivity, "solution": check_solution,
              "contribution": lambda b: check_contribution(b, False),
              "mix_contribution": lambda b: check_contribution(b, True), "mix": check_mix}
    checks[kind](book)
    for failure in FAILURES[:40]:
        print("FAIL:", failure)
    if FAILURES:
        print(f"{len(FAILURES)} failures")
        return 1
    print(f"{kind}: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
