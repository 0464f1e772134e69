#!/usr/bin/env python3
"""Fills the page's Content-Security-Policy with the hashes of its inline
scripts and styles, taken from the very bytes the built page holds.

    page_policy.py PAGE.html
"""
import base64
import hashlib
import re
import sys


def hashes(page, element):
    """The CSP sources of the inline elements' text, as the browser hashes it
    (its UTF-8, after the parser's newline normalisation)."""
    found = []
    pattern = re.compile(rb'<' + element + rb'(\s[^>]*)?>(.*?)</' + element + rb'>', re.S | re.I)
    for match in pattern.finditer(page):
        if match.group(1) and re.search(rb'\ssrc\s*=', match.group(1), re.I):
            continue
        text = match.group(2).replace(b'\r\n', b'\n').replace(b'\r', b'\n')
        digest = base64.b64encode(hashlib.sha256(text).digest()).decode('ascii')
        found.append("'sha256-%s'" % digest)
    return ' '.join(found)


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: page_policy.py PAGE.html')
    name = sys.argv[1]
    with open(name, 'rb') as file:
        page = file.read()
    for placeholder, element in ((b'{{{ SCRIPT_HASHES }}}', b'script'), (b'{{{ STYLE_HASHES }}}', b'style')):
        if page.count(placeholder) != 1:
            sys.exit('page_policy.py: %s has no single %s' % (name, placeholder.decode()))
        sources = hashes(page, element)
        if not sources:
            sys.exit('page_policy.py: %s has no inline %s' % (name, element.decode()))
        page = page.replace(placeholder, sources.encode('ascii'))
    with open(name, 'wb') as file:
        file.write(page)


main()
