#!/usr/bin/env bash
# Writes all_mol.txt: the all_bt table (128 x 12,625) with the six molecular classes of the same
# leukaemia samples (ALL1/AF4, BCR/ABL, E2A/PBX1, NEG, NUP-98, p15/p16) as its labels, numbered
# in order of first appearance. The classes come from Bioconductor's ALL package (Debian's
# r-bioc-all), whose sample order all_bt keeps.
#
#     make_all_mol.sh DATA_DIR     (DATA_DIR holds all_bt.txt; all_mol.txt is written beside it)
set -euo pipefail
data=$1
[ -f "$data/all_mol.txt" ] && exit 0
[ -f "$data/all_bt.txt" ] || { echo "make_all_mol.sh: $data/all_bt.txt is missing" >&2; exit 1; }
Rscript -e 'suppressMessages(library(ALL)); data(ALL); cat(as.character(ALL$mol.biol), sep = "\n")' \
  >"$data/all_mol.classes" ||
  { echo "make_all_mol.sh: needs R with the ALL package (apt-get install r-bioc-all)" >&2; exit 1; }
python3 - "$data" <<'PY'
import os, sys
data = sys.argv[1]
classes = open(os.path.join(data, "all_mol.classes")).read().split("\n")[:-1]
order = []
for c in classes:
    if c not in order:
        order.append(c)
with open(os.path.join(data, "all_bt.txt")) as table, open(os.path.join(data, "all_mol.tmp"), "w") as out:
    n, m, _ = table.readline().split()
    assert int(n) == len(classes), "all_bt.txt and the ALL package disagree on the samples"
    out.write(f"{n} {m} {len(order)}\n")
    for line, c in zip(table, classes):
        values = line.rsplit(None, 1)[0]
        out.write(f"{values} {order.index(c) + 1}\n")
os.replace(os.path.join(data, "all_mol.tmp"), os.path.join(data, "all_mol.txt"))
os.remove(os.path.join(data, "all_mol.classes"))
PY
