"""Checks the release zip: check_package.py CHECK ZIP VERSION.

contents    the zip holds the four files and nothing else
executable  Tovaki.exe is a stripped 32-bit GUI program that needs only
            system DLLs, with the icon's sizes and a manifest that asks
            for no execution level
version     the version resource, as Explorer shows it, in Japanese
texts       the guide reads as Japanese in Notepad, the removal script in
            cmd.exe; both with CRLF line ends
"""

import pathlib
import re
import sys
import zipfile

import pefile

FILES = ["LICENSE.txt", "README.txt", "Tovaki.exe", "uninstall.cmd"]

# What Windows itself has; a DLL of the compiler's run time is not there.
SYSTEM_DLLS = {
    "advapi32.dll", "comctl32.dll", "comdlg32.dll", "gdi32.dll", "kernel32.dll",
    "msvcrt.dll", "ole32.dll", "oleaut32.dll", "shell32.dll", "shlwapi.dll",
    "user32.dll", "uxtheme.dll", "version.dll",
}
ICON_SIZES = [16, 20, 24, 32, 40, 48, 64, 256]

BOM = b"\xef\xbb\xbf"


class Failed(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Failed(message)


def read(zip_path, name):
    with zipfile.ZipFile(zip_path) as archive:
        return archive.read(name)


def crlf_only(data, name):
    lines = data.split(b"\n")
    expect(len(lines) > 1, f"{name}: no line ends")
    bare = [n for n, line in enumerate(lines[:-1], 1) if not line.endswith(b"\r")]
    expect(not bare, f"{name}: lines {bare[:5]} end in LF without CR")


def check_contents(zip_path, version):
    with zipfile.ZipFile(zip_path) as archive:
        names = sorted(archive.namelist())
        expect(names == FILES, f"zip holds {names}, not {FILES}")
        expect(archive.testzip() is None, "zip has a damaged member")


def load_exe(zip_path):
    return pefile.PE(data=read(zip_path, "Tovaki.exe"))


def section_names(pe):
    """Section names; a long one ("/4") stands in the string table that
    follows the symbols."""
    strings = pe.FILE_HEADER.PointerToSymbolTable + 18 * pe.FILE_HEADER.NumberOfSymbols
    names = []
    for section in pe.sections:
        name = section.Name.rstrip(b"\0")
        if name.startswith(b"/"):
            start = strings + int(name[1:])
            name = pe.__data__[start:pe.__data__.find(b"\0", start)]
        names.append(name.decode())
    return names


def check_executable(zip_path, version):
    pe = load_exe(zip_path)
    expect(pe.FILE_HEADER.Machine == pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"],
           f"machine {pe.FILE_HEADER.Machine:#x}, not i386")
    expect(pe.OPTIONAL_HEADER.Magic == pefile.OPTIONAL_HEADER_MAGIC_PE, "not a 32-bit PE")
    expect(pe.OPTIONAL_HEADER.Subsystem == pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"],
           f"subsystem {pe.OPTIONAL_HEADER.Subsystem}, not the Windows GUI")

    dlls = {entry.dll.decode().lower() for entry in pe.DIRECTORY_ENTRY_IMPORT}
    expect("kernel32.dll" in dlls, f"imports {sorted(dlls)} without KERNEL32")
    expect(dlls <= SYSTEM_DLLS, f"needs DLLs that Windows lacks: {sorted(dlls - SYSTEM_DLLS)}")

    expect(pe.FILE_HEADER.NumberOfSymbols == 0, "not stripped: it has symbols")
    debug = [name for name in section_names(pe) if name.startswith(".debug")]
    expect(not debug, f"not stripped: sections {debug}")

    resources = {entry.id: entry for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries}
    group = resources[pefile.RESOURCE_TYPE["RT_GROUP_ICON"]].directory.entries[0].directory.entries[0]
    data = pe.get_data(group.data.struct.OffsetToData, group.data.struct.Size)
    count = int.from_bytes(data[4:6], "little")
    sizes = sorted(data[6 + 14 * n] or 256 for n in range(count))
    expect(sizes == ICON_SIZES, f"icon sizes {sizes}, not {ICON_SIZES}")

    manifest = resources[pefile.RESOURCE_TYPE["RT_MANIFEST"]].directory.entries[0].directory.entries[0]
    text = pe.get_data(manifest.data.struct.OffsetToData, manifest.data.struct.Size).decode()
    # With one, Windows would no longer move a standard user's Tovaki.ini
    # into the VirtualStore, and saving the settings would fail.
    expect("requestedExecutionLevel" not in text, "the manifest names an execution level")
    expect(f'version="{version}.0"' in text, f"the manifest's version is not {version}.0")


def check_version(zip_path, version):
    pe = load_exe(zip_path)
    numbers = [int(n) for n in version.split(".")] + [0]
    fixed = pe.VS_FIXEDFILEINFO[0]
    shown = [fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
             fixed.FileVersionLS >> 16, fixed.FileVersionLS & 0xFFFF]
    expect(shown == numbers, f"fixed file version {shown}, not {numbers}")
    shown = [fixed.ProductVersionMS >> 16, fixed.ProductVersionMS & 0xFFFF,
             fixed.ProductVersionLS >> 16, fixed.ProductVersionLS & 0xFFFF]
    expect(shown == numbers, f"fixed product version {shown}, not {numbers}")

    tables, translations = {}, []
    for info in pe.FileInfo[0]:
        for table in getattr(info, "StringTable", []):
            tables[table.LangID.decode().upper()] = {k.decode(): v.decode() for k, v in table.entries.items()}
        for var in getattr(info, "Var", []):
            translations += var.entry.get(b"Translation", "").split()
    # Explorer shows the table that the translation names: Japanese, UTF-16.
    expect(translations == ["0x0411", "0x04b0"], f"translation {translations}, not Japanese in UTF-16")
    expect(list(tables) == ["041104B0"], f"string tables {list(tables)}, not only 041104B0")
    strings = tables["041104B0"]
    wanted = {
        "FileDescription": "BMPをJPEGに変換するツール",
        "ProductName": "Tovaki",
        "FileVersion": version,
        "ProductVersion": version,
        "LegalCopyright": "Copyright (C) 2026 Tovaki developers",
        "OriginalFilename": "Tovaki.exe",
    }
    wrong = {key: strings.get(key) for key, value in wanted.items() if strings.get(key) != value}
    expect(not wrong, f"version strings {wrong}, wanted {wanted}")


def check_texts(zip_path, version):
    guide = read(zip_path, "README.txt")
    expect(guide.startswith(BOM), "README.txt has no UTF-8 byte order mark: Notepad may not read it as UTF-8")
    crlf_only(guide, "README.txt")
    text = guide[len(BOM):].decode("utf-8")
    expect(text.startswith(f"Tovaki {version} "), f"README.txt does not start with the version: {text[:40]!r}")
    blanks = re.findall(r"@[A-Z_]+@", text)
    expect(not blanks, f"README.txt has blanks left from its template: {blanks}")

    licence = read(zip_path, "LICENSE.txt")
    crlf_only(licence, "LICENSE.txt")
    expect(b"Tovaki developers" in licence, "LICENSE.txt names no holder")

    script = read(zip_path, "uninstall.cmd")
    # cmd.exe reads a batch file in the console's code page: a byte order
    # mark would spoil the first command, UTF-8 the Japanese texts.
    expect(not script.startswith(BOM), "uninstall.cmd starts with a byte order mark")
    crlf_only(script, "uninstall.cmd")
    source = (pathlib.Path(__file__).parent / "uninstall.cmd").read_text(encoding="utf-8")
    try:
        shipped = script.decode("cp932")
    except UnicodeDecodeError as error:
        raise Failed(f"uninstall.cmd is not Shift-JIS: {error}") from None
    expect(shipped.replace("\r\n", "\n") == source.replace("\r\n", "\n"),
           "uninstall.cmd in the zip differs from dist/uninstall.cmd")


CHECKS = {
    "contents": check_contents,
    "executable": check_executable,
    "version": check_version,
    "texts": check_texts,
}

if __name__ == "__main__":
    check, zip_path, version = sys.argv[1:4]
    try:
        CHECKS[check](zip_path, version)
    except Failed as error:
        sys.exit(f"package {check}: {error}")
    except (OSError, KeyError, zipfile.BadZipFile, pefile.PEFormatError) as error:
        sys.exit(f"package {check}: {error!r}")
    print(f"package {check}: ok")
