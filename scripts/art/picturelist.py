"""Each picture's size in pixels, read from assets/pictures.txt: the program's
build lays the window out from the same list, so a picture drawn here always
fits its place."""
import os

PATH = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                     "..", "..", "assets", "pictures.txt"))


def read(path=PATH):
    sizes = {}
    with open(path, encoding="utf-8") as fh:
        for line in fh:
            if line.strip() and not line.startswith("#"):
                name, width, height = line.split()
                sizes[name] = (int(width), int(height))
    return sizes


SIZES = read()
