#!/usr/bin/env python3
"""Makes the text-search corpus: about 1 GB of text in 50,000 files in a
tree of 500 directories, a few percent of the files holding the needle
"Ssl_Ctx_New(" once, somewhere in their text (in mixed case, so that a
search without case finds what one with case would miss).

Usage: make_text_corpus.py DIR [FILES [TOTAL_MB]]
"""
import os
import random
import sys

NEEDLE = "Ssl_Ctx_New("


def main():
    root = sys.argv[1]
    files = int(sys.argv[2]) if len(sys.argv) > 2 else 50000
    total = (int(sys.argv[3]) if len(sys.argv) > 3 else 1024) << 20
    rng = random.Random(2026)
    words = ["ssl", "ctx", "new", "buffer", "static", "return", "int", "struct", "void",
             "const", "char", "size_t", "if", "else", "for", "while", "error", "value",
             "connection", "handshake", "socket", "session", "TLS", "config", "read",
             "write", "free", "alloc", "Ssl", "Ctx", "init", "cert", "key", "data"]
    # A pool of lines to take slices of: fast to make, text like code.
    lines = []
    for _ in range(40000):
        n = rng.randint(2, 14)
        lines.append("    " * rng.randint(0, 3) + " ".join(rng.choice(words) for _ in range(n)) +
                     rng.choice([";", " {", "", ")", ","]) + "\n")
    pool = "".join(lines).encode()
    average = total // files
    os.makedirs(root, exist_ok=True)
    matching = 0
    for i in range(files):
        d = os.path.join(root, "d%03d" % (i % 500), "s%02d" % (i % 7))
        if i < 3500:
            os.makedirs(d, exist_ok=True)
        size = max(64, int(rng.expovariate(1.0 / average)))
        size = min(size, len(pool) - 1)
        start = rng.randrange(0, len(pool) - size)
        body = pool[start:start + size]
        if rng.random() < 0.03:
            at = rng.randrange(0, len(body))
            body = body[:at] + NEEDLE.encode() + body[at:]
            matching += 1
        with open(os.path.join(d, "f%05d.c" % i), "wb") as f:
            f.write(body)
    with open(os.path.join(root, ".complete"), "w") as f:
        f.write("%d files, %d with the needle\n" % (files, matching))


if __name__ == "__main__":
    main()
