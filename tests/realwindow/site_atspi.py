#!/usr/bin/python3
"""Reads the site window's table as a screen reader does, through AT-SPI:
prints its column headers, then each row's cells, tab-separated. Then
prints the name of each clear button, one a line, then each combo box as
the label it is labelled by and its name, tab-separated."""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def find(node, role, name, depth=0):
    if node is None or depth > 40:
        return None
    try:
        if node.get_role() == role and node.get_name() == name:
            return node
        for i in range(node.get_child_count()):
            found = find(node.get_child_at_index(i), role, name, depth + 1)
            if found:
                return found
    except gi.repository.GLib.Error:
        return None
    return None


def program():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == "larkspire":
            return app
    return None


def table_of_program():
    app = program()
    return find(app, Atspi.Role.TABLE, "Pages") if app else None


def names_starting(node, start, depth=0):
    """The names under node that begin with start, in the tree's order."""
    if node is None or depth > 40:
        return []
    try:
        name = node.get_name() or ""
        found = [name] if name.startswith(start) else []
        for i in range(node.get_child_count()):
            found += names_starting(node.get_child_at_index(i), start, depth + 1)
        return found
    except gi.repository.GLib.Error:
        return []


def combo_boxes(node, depth=0):
    """The combo boxes under node, in the tree's order."""
    if node is None or depth > 40:
        return []
    try:
        found = [node] if node.get_role() == Atspi.Role.COMBO_BOX else []
        for i in range(node.get_child_count()):
            found += combo_boxes(node.get_child_at_index(i), depth + 1)
        return found
    except gi.repository.GLib.Error:
        return []


def labels_of(node):
    """The names of what node is labelled by (a label's buddy relation)."""
    names = []
    for relation in node.get_relation_set():
        if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
            names += [relation.get_target(i).get_name() for i in range(relation.get_n_targets())]
    return names


deadline = time.monotonic() + 20
table = None
while table is None and time.monotonic() < deadline:
    table = table_of_program()
    if table is None:
        time.sleep(0.2)
if table is None:
    sys.exit("no table named Pages in the program's accessible tree")
columns = Atspi.Table.get_n_columns(table)
print("\t".join(Atspi.Table.get_column_description(table, c) for c in range(columns)))
for r in range(Atspi.Table.get_n_rows(table)):
    print("\t".join(Atspi.Table.get_accessible_at(table, r, c).get_name() for c in range(columns)))

for name in names_starting(program(), "Clear "):
    print(name)

# Qt 6.4 names a combo box on Linux by its current item and gives it the
# label it is the buddy of as a labelled-by relation, which screen readers
# speak as its name.
for box in combo_boxes(program()):
    print(",".join(labels_of(box)) + "\t" + box.get_name())
