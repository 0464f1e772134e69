#!/usr/bin/env python3
"""Puts the two programs (each its glue script and its WebAssembly) into the
pages. The served page loses its script tag: the page loads the glue of the
program the browser can run (page.html). The page in one file carries both
programs in its place, as data blocks: the glue as text, the WebAssembly in
base64.

    page_programs.py INDEX.html INDEX.js INDEX.wasm SIMD.js SIMD.wasm ONE_FILE.html
"""
import base64
import os
import sys


def main():
    if len(sys.argv) != 7:
        sys.exit('usage: page_programs.py INDEX.html INDEX.js INDEX.wasm SIMD.js SIMD.wasm ONE_FILE.html')
    page_name, glue_name, program_name, simd_glue_name, simd_name, one_file_name = sys.argv[1:]

    def read(name):
        with open(name, 'rb') as file:
            return file.read()

    page = read(page_name)
    tag = b'<script async type="text/javascript" src="%s"></script>' % os.path.basename(glue_name).encode()
    if page.count(tag) != 1:
        sys.exit('page_programs.py: %s has no single %s' % (page_name, tag.decode()))

    def block(element_id, kind, data):
        if b'</script' in data.lower():
            sys.exit('page_programs.py: the program of %s cannot stand in a page' % element_id)
        return b'<script type="%s" id="%s">%s</script>\n' % (kind, element_id, data)

    blocks = (block(b'glue', b'text/plain', read(glue_name)) +
              block(b'program', b'application/octet-stream', base64.b64encode(read(program_name))) +
              block(b'glue-simd', b'text/plain', read(simd_glue_name)) +
              block(b'program-simd', b'application/octet-stream', base64.b64encode(read(simd_name))))
    with open(one_file_name, 'wb') as file:
        file.write(page.replace(tag, blocks))
    with open(page_name, 'wb') as file:
        file.write(page.replace(tag, b''))


main()
