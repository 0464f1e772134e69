#!/usr/bin/env python3
"""Puts the page in one file together from the served page: its script tag
gives way to both programs, as base64 in data blocks, and the glue inline,
which the page hands the program the browser can run (page.html). The SIMD
program must have been linked with the very same glue.

    one_file_page.py INDEX.html INDEX.js INDEX.wasm SIMD.js SIMD.wasm OUT.html
"""
import base64
import os
import sys


def main():
    if len(sys.argv) != 7:
        sys.exit('usage: one_file_page.py INDEX.html INDEX.js INDEX.wasm SIMD.js SIMD.wasm OUT.html')
    page_name, glue_name, program_name, simd_glue_name, simd_name, out_name = sys.argv[1:]
    read = lambda name: open(name, 'rb').read()
    page, glue, simd_glue = read(page_name), read(glue_name), read(simd_glue_name)
    program = os.path.basename(program_name).encode()
    simd = os.path.basename(simd_name).encode()
    if simd_glue.replace(simd, program) != glue:
        sys.exit('one_file_page.py: %s differs from %s beyond the program\'s name' % (simd_glue_name, glue_name))
    tag = b'<script async type="text/javascript" src="%s"></script>' % os.path.basename(glue_name).encode()
    if page.count(tag) != 1:
        sys.exit('one_file_page.py: %s has no single %s' % (page_name, tag.decode()))
    if b'</script' in glue.lower():
        sys.exit('one_file_page.py: %s cannot stand inline' % glue_name)
    block = lambda name, data: (b'<script type="application/octet-stream" id="%s">' % name +
                                base64.b64encode(data) + b'</script>\n')
    inline = block(b'program', read(program_name)) + block(b'program-simd', read(simd_name)) + b'<script>' + glue + b'</script>'
    with open(out_name, 'wb') as file:
        file.write(page.replace(tag, inline))


main()
