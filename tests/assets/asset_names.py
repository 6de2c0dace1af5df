"""Finds the picture names the client's sources use and the ones without an asset.

A name counts as used when it is a string literal passed straight to
kit::Image::named, or a literal that looks like one of the client's picture
names (a prefix such as "tab_", "car_" or "di_", or a launch size "750x1334").
A literal that is a pattern ("register_headimg_man%d") or a prefix that code
completes with a number ("fresh_up_") stands for every value in RUNS.
"""

import os
import re

IMAGE_PREFIXES = ("tab", "car", "us", "di", "co", "ne", "im", "ic", "lg", "Lg", "register", "search",
                  "fresh", "dropdown", "kex", "ach", "ra", "qa", "lo", "voice")
NAME = re.compile(r"^(?:(?:%s)_[A-Za-z0-9_ %%@]*|\d+x\d+|[A-Za-z0-9_ ./@-]+\.(?:png|jpg))$" % "|".join(IMAGE_PREFIXES))
NAMED_CALL = re.compile(r'Image::named\(\s*"([^"]+)"')

# Numbered runs built at run time: each stands for all of its values.
RUNS = {
    "fresh_up_": [str(i) for i in range(1, 19)],
    "fresh_down_": [str(i) for i in range(1, 19)],
    "dropdown_loading_0": [str(i) for i in range(1, 4)],
    "dropdown_anim__000": [str(i) for i in range(1, 61)],
    "register_headimg_man": ["1", "2", "3"],
    "register_headimg_woman": ["1", "2", "3"],
    "ic_play_speech": ["0", "1", "2", "3"],
    "di_discussion_ic_speech": ["%02d" % i for i in range(0, 11)],
    "car_": [c + state for c in ("china", "japan", "germany", "america", "korea", "france", "other")
             for state in ("_default", "_selected")],
}

# Literals shaped like picture names that are not pictures: wire keys,
# stored keys, cell identifiers and files of the user's documents folder.
NOT_PICTURES = {
    "car_type", "car_type_id", "car_type_ids", "car_no", "car_illegal_switch", "car_cell", "carInfo_cell",
    "voice_data", "register_time", "us_id", "selfPhoto.jpg", "selfCar.jpg", "selfExp.jpg", "userIcon.jpg",
    "co_id", "im_token", "search_key", "search_type", "search_word", "ne_id", "di_id",
    "car_search", "car_seriesNameStr", "car_seriesPriceStr",
}

FORMAT = re.compile(r"%(?:0?\d*)(?:zd|ld|lu|d|@)")


def strip_comments(text):
    """The source without // and /* */ comments (string literals kept)."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c == '"':
            j = i + 1
            while j < n and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif c == "'":
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def literals(text):
    return re.findall(r'"((?:[^"\\\n]|\\.)*)"', text)


def expand(name):
    """The picture names a used literal stands for, or None for a run with no known values."""
    m = FORMAT.search(name)
    if m:
        prefix, suffix = name[:m.start()], name[m.end():]
        values = RUNS.get(prefix)
        return None if values is None else [prefix + v + suffix for v in values]
    if name.endswith("_") or name in RUNS:
        values = RUNS.get(name)
        return None if values is None else [name + v for v in values]
    return [name]


def used_names(src_root):
    """{picture name: first 'file:line' using it}; names of unknown runs map under 'RUN?'+literal."""
    found = {}
    for folder, _, files in os.walk(src_root):
        for file_name in sorted(files):
            if not file_name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, file_name)
            with open(path, encoding="utf-8") as f:
                text = strip_comments(f.read())
            for literal in set(NAMED_CALL.findall(text)) | {s for s in literals(text) if NAME.match(s)}:
                if literal in NOT_PICTURES:
                    continue
                where = os.path.relpath(path, os.path.dirname(src_root))
                names = expand(literal)
                for name in names if names is not None else ["RUN?" + literal]:
                    found.setdefault(name, where)
    return found


def asset_files(name):
    """The files kit::Image::named tries for a name, in its order."""
    base, ext = os.path.splitext(name)
    if ext and len(ext) <= 5 and "/" not in ext:
        return [name]
    return [name + "@2x.png", name + ".png", name + "@3x.png", name + ".jpg", name + "@2x.jpg"]


def missing(src_root, assets_root):
    """Sorted (name, where) pairs with no asset file."""
    out = []
    for name, where in sorted(used_names(src_root).items()):
        if name.startswith("RUN?") or not any(os.path.isfile(os.path.join(assets_root, f)) for f in asset_files(name)):
            out.append((name, where))
    return out
