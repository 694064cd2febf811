#!/usr/bin/env python3
"""Makes the tabular-figure copies of the Geist faces.

JUCE 7 lays text out without OpenType features, so the 'tnum' alternates of a face are never
used and value readouts jiggle as their digits change. This script bakes the 'tnum' single
substitutions into each face's character map once; the copies are committed next to the
originals as Geist<Weight>Tabular.ttf. Outlines and metrics stay those of the original; the
family becomes "Geist Tabular", because JUCE tells fonts (and caches laid-out text) by family and
style name, and a tabular face under the original's name would be mistaken for it.

Run from anywhere with Debian's python3-fonttools:  /usr/bin/python3 make_tabular_fonts.py
"""

import pathlib
import sys

from fontTools.ttLib import TTFont

RESOURCES = pathlib.Path(__file__).resolve().parent.parent
WEIGHTS = ["Regular", "Medium", "SemiBold", "Bold", "ExtraBold"]
SINGLE_SUBSTITUTION = 1
EXTENSION = 7
FAMILY, UNIQUE_ID, FULL_NAME, POSTSCRIPT_NAME, TYPOGRAPHIC_FAMILY = 1, 3, 4, 6, 16


def single_substitutions(lookup):
    for subtable in lookup.SubTable:
        if lookup.LookupType == EXTENSION:
            if subtable.ExtensionLookupType != SINGLE_SUBSTITUTION:
                continue
            subtable = subtable.ExtSubTable
        elif lookup.LookupType != SINGLE_SUBSTITUTION:
            continue
        yield subtable.mapping


def tabular_mapping(font):
    gsub = font["GSUB"].table
    lookups = set()
    for record in gsub.FeatureList.FeatureRecord:
        if record.FeatureTag == "tnum":
            lookups.update(record.Feature.LookupListIndex)
    mapping = {}
    for index in sorted(lookups):
        for table in single_substitutions(gsub.LookupList.Lookup[index]):
            mapping.update(table)
    return mapping


def rename(font):
    for record in font["name"].names:
        if record.nameID in (FAMILY, FULL_NAME, TYPOGRAPHIC_FAMILY):
            record.string = record.toUnicode().replace("Geist", "Geist Tabular", 1)
        elif record.nameID in (UNIQUE_ID, POSTSCRIPT_NAME):
            record.string = record.toUnicode().replace("Geist-", "GeistTabular-")


def make_tabular(source, target):
    font = TTFont(source, recalcTimestamp=False)
    mapping = tabular_mapping(font)
    if not mapping:
        sys.exit(f"{source.name}: no tabular figures")
    for table in font["cmap"].tables:
        if table.isUnicode():
            table.cmap = {code: mapping.get(glyph, glyph) for code, glyph in table.cmap.items()}
    rename(font)
    advances = {font["hmtx"][font.getBestCmap()[ord(d)]][0] for d in "0123456789"}
    if len(advances) != 1:
        sys.exit(f"{source.name}: digits still differ in width: {sorted(advances)}")
    font.save(target)
    print(f"{target.name}: digit advance {advances.pop()}")


def main():
    for weight in WEIGHTS:
        make_tabular(RESOURCES / f"Geist{weight}.ttf", RESOURCES / f"Geist{weight}Tabular.ttf")


if __name__ == "__main__":
    main()
