#!/usr/bin/env python3
"""Reads a workbook with openpyxl and prints what a spreadsheet program would see, as JSON:
every sheet in order, its cells (type, value, number format, bold) and its column widths.
Dates come back as Excel serials, so a test compares them exactly."""
import json
import sys

try:
    import openpyxl
    from openpyxl.utils.datetime import to_excel
except ImportError:
    sys.stderr.write("python3-openpyxl is missing: run scripts/install-deps.sh\n")
    sys.exit(3)

import datetime


def cell_json(cell):
    v = cell.value
    out = {"row": cell.row - 1, "col": cell.column - 1, "format": cell.number_format, "bold": bool(cell.font and cell.font.b)}
    if isinstance(v, bool):
        out.update(type="b", value=v)
    elif isinstance(v, (int, float)):
        out.update(type="n", value=v, integer=isinstance(v, int))
    elif isinstance(v, (datetime.datetime, datetime.date)):
        out.update(type="d", value=to_excel(v), text=v.isoformat())
    else:
        out.update(type="s", value=str(v))
    return out


def main(path):
    # A file object: the export writes a workbook whatever the name ends in.
    with open(path, "rb") as f:
        book = openpyxl.load_workbook(f)
        sheets = []
        for sheet in book.worksheets:
            cells = [cell_json(c) for row in sheet.iter_rows() for c in row if c.value is not None]
            widths = {str(openpyxl.utils.column_index_from_string(k) - 1): d.width
                      for k, d in sheet.column_dimensions.items() if d.customWidth}
            sheets.append({"name": sheet.title, "cells": cells, "widths": widths})
        json.dump({"sheets": sheets}, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1])
