"""A small reader of the resources in a PE file (a Windows .exe or .scr): the
resource directory, and the version, string-table and manifest resources read
into Python values. Standard library only.

The resource directory is a tree of three levels (type, name, language); its
leaves give the data's place as a relative virtual address, which the section
table turns into a file offset.
"""

import struct

RT_STRING = 6
RT_VERSION = 16
RT_MANIFEST = 24


class PeFile:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        if self.data[:2] != b"MZ":
            raise ValueError(f"{path}: not an MZ executable")
        pe = self._u32(0x3C)
        if self.data[pe:pe + 4] != b"PE\0\0":
            raise ValueError(f"{path}: no PE signature")
        sections, optional_size = struct.unpack_from("<H12xH", self.data, pe + 6)
        self.timestamp = self._u32(pe + 8)
        optional = pe + 24
        magic = struct.unpack_from("<H", self.data, optional)[0]
        directories = optional + (112 if magic == 0x20B else 96)
        self.resource_rva, self.resource_size = struct.unpack_from("<II", self.data, directories + 2 * 8)
        table = optional + optional_size
        self.sections = [struct.unpack_from("<8sIIII", self.data, table + 40 * i) for i in range(sections)]

    def _u32(self, offset):
        return struct.unpack_from("<I", self.data, offset)[0]

    def offset_of(self, rva):
        for _, virtual_size, address, raw_size, raw_offset in self.sections:
            if address <= rva < address + max(virtual_size, raw_size):
                return raw_offset + rva - address
        raise ValueError(f"address {rva:#x} lies in no section")

    def resources(self):
        """{(type, name, language): bytes}; type and name are numbers or strings."""
        if not self.resource_rva:
            return {}
        base = self.offset_of(self.resource_rva)
        found = {}

        def walk(directory, path):
            named, numbered = struct.unpack_from("<HH", self.data, base + directory + 12)
            for i in range(named + numbered):
                key, target = struct.unpack_from("<II", self.data, base + directory + 16 + 8 * i)
                if key & 0x80000000:
                    at = base + (key & 0x7FFFFFFF)
                    length = struct.unpack_from("<H", self.data, at)[0]
                    key = self.data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
                if target & 0x80000000:
                    walk(target & 0x7FFFFFFF, path + (key,))
                else:
                    rva, size = struct.unpack_from("<II", self.data, base + target)
                    at = self.offset_of(rva)
                    found[path + (key,)] = self.data[at:at + size]

        walk(0, ())
        return found

    def resource(self, kind, name):
        """The data of one resource, in whichever language it is given."""
        hits = [v for (t, n, _), v in self.resources().items() if t == kind and n == name]
        if len(hits) != 1:
            raise KeyError(f"resource {kind}/{name}: {len(hits)} found")
        return hits[0]

    def string(self, number):
        """String `number` of the string table: strings are kept sixteen to a
        block, block n + 1 holding numbers 16 n to 16 n + 15, each as a length
        and that many UTF-16 units."""
        block = self.resource(RT_STRING, number // 16 + 1)
        at = 0
        for index in range(16):
            length = struct.unpack_from("<H", block, at)[0]
            if index == number % 16:
                return block[at + 2:at + 2 + 2 * length].decode("utf-16-le")
            at += 2 + 2 * length
        raise KeyError(number)

    def version(self):
        """(fixed part, strings): the fixed part as a dict of its fields, the
        strings as {(block, name): text}."""
        return read_version(self.resource(RT_VERSION, 1))

    def manifest(self):
        return self.resource(RT_MANIFEST, 1).decode("utf-8")


def _align4(offset):
    return (offset + 3) & ~3


def _node(data, at):
    """One node of a version resource: (key, value bytes, is text, children
    offsets, end). Every node is length, value length, type, key, padding,
    value, padding, children."""
    length, value_length, is_text = struct.unpack_from("<HHH", data, at)
    end = at + length
    key_start = at + 6
    key_end = key_start
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[key_start:key_end].decode("utf-16-le")
    value_at = _align4(key_end + 2)
    value_bytes = value_length * 2 if is_text else value_length
    value = data[value_at:value_at + value_bytes]
    children = []
    child = _align4(value_at + value_bytes)
    while child < end:
        children.append(child)
        child = _align4(child + struct.unpack_from("<H", data, child)[0])
    return key, value, is_text, children, end


FIXED_FIELDS = ("signature", "struct_version", "file_ms", "file_ls", "product_ms", "product_ls",
                "flags_mask", "flags", "os", "type", "subtype", "date_ms", "date_ls")


def read_version(data):
    key, value, _, children, _ = _node(data, 0)
    if key != "VS_VERSION_INFO":
        raise ValueError(f"version resource starts with {key!r}")
    fixed = dict(zip(FIXED_FIELDS, struct.unpack_from("<13I", value)))
    fixed["file_version"] = _four(fixed["file_ms"], fixed["file_ls"])
    fixed["product_version"] = _four(fixed["product_ms"], fixed["product_ls"])
    strings, translations = {}, []
    for child in children:
        name, _, _, grandchildren, _ = _node(data, child)
        for g in grandchildren:
            block, block_value, _, entries, _ = _node(data, g)
            if name == "StringFileInfo":
                for e in entries:
                    entry, text, _, _, _ = _node(data, e)
                    strings[(block, entry)] = text.decode("utf-16-le").rstrip("\0")
            elif name == "VarFileInfo" and block == "Translation":
                translations += list(struct.iter_unpack("<HH", block_value))
    fixed["translations"] = translations
    return fixed, strings


def _four(ms, ls):
    return (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
