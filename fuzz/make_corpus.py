#!/usr/bin/env python3
"""Writes the seed corpora under fuzz/corpus/ from the sample game's content and small files
made here. Usage: make_corpus.py [<pelorin-pack> <pelorin-scriptpack>] (the archive tools, for
the enciphered packs; without them those seeds are not written)

Run it again after a change to a file format; the inputs of faults found by fuzzing, kept in
the corpora under names of their own, are left alone."""
import io
import os
import struct
import subprocess
import sys
import tempfile
import wave
import zipfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "fuzz", "corpus")
SAMPLE = os.path.join(ROOT, "sample")
SETTINGS = os.path.join(SAMPLE, "archives.cfg")


def seed(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def sample(path, limit=None):
    with open(os.path.join(SAMPLE, path), "rb") as f:
        data = f.read()
    return data[:limit] if limit else data


def packed(tool, files):
    """A pack built by one of the archive tools from {name: bytes}."""
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in")
        for name, data in files.items():
            path = os.path.join(src, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
        out = os.path.join(tmp, "out.pak")
        subprocess.run([tool, src, out, SETTINGS], check=True, stdout=subprocess.DEVNULL)
        with open(out, "rb") as f:
            return f.read()


def plain_zip(files, method=zipfile.ZIP_DEFLATED):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", method) as z:
        for name, data in files.items():
            z.writestr(name, data)
    return out.getvalue()


def broken(data, at, replacement):
    return data[:at] + replacement + data[at + len(replacement):]


def ini():
    # Section, key and value to write, each ended by a backslash and a blank, then the file.
    seed("Ini", "archives", b"ARCHIVES\\ Key\\ value\\ " + sample("archives.cfg"))
    seed("Ini", "crlf-bom-quotes", b"S\\ K\\  'v' \\ \xef\xbb\xbf[S]\r\nK = \"quoted\"\r\n; comment\r\n[T]\r\nX=1")
    seed("Ini", "no-section-end", b"A\\ B\\ C\\ [A\nB=\n=x\n[ ]\n")


def pack(tools):
    files = {"Data/a.txt": b"hello " * 20, "Data/Textures/b.bin": bytes(range(256))}
    seed("Pack", "plain-deflated", plain_zip(files))
    seed("Pack", "plain-stored", plain_zip(files, zipfile.ZIP_STORED))
    if tools:
        data = packed(tools[0], files)
        seed("Pack", "encrypted", data)
        seed("Pack", "encrypted-bad-crc", broken(data, 16, b"\xff\xff"))
    cut = plain_zip(files)
    seed("Pack", "cut-directory", cut[: len(cut) - 30])
    seed("Pack", "end-record-only", b"PK\x05\x06" + b"\0" * 18)


def script_archive(tools):
    if not tools:
        return
    scripts = {"Data/Scripts/InitGame.lua": b"x = 1\n", "Data/Scripts/General/Const.lua": b"y = 'two'\n"}
    data = packed(tools[1], scripts)
    seed("ScriptArchive", "two-scripts", data)
    seed("ScriptArchive", "cut", data[: len(data) // 2])
    seed("ScriptArchive", "unencrypted", plain_zip({"Data/Scripts/InitGame.asc": b"\0" * 32}))


def string_table():
    seed("StringTable", "sample", sample("Data/Strings.txt"))
    seed("StringTable", "escapes", b'[PGESTRINGTABLE]\nA = "line\\nbreak \\"q\\" \\\n next"\nB="x"\r\n;c\nC = "unterminated')
    seed("StringTable", "syntax-error", b'A = "ok"\nB "missing equals"\n')


def font():
    seed("Font", "pgefont", sample("Data/Fonts/Small.fnt")[:600])
    text = ("info face=\"T\" size=16 outline=1\ncommon lineHeight=16 base=12 scaleW=64 scaleH=64 pages=1 packed=0\n"
            "page id=0 file=\"page.png\"\nchars count=1\n"
            "char id=97 x=0 y=0 width=8 height=10 xoffset=0 yoffset=2 xadvance=9 page=0 chnl=15\n"
            "kerning first=97 second=98 amount=-1\n")
    seed("Font", "bmfont-text", text)

    def block(kind, content):
        return bytes([kind]) + struct.pack("<i", len(content)) + content

    common = struct.pack("<5H", 16, 12, 64, 64, 1) + b"\0" * 5
    chars = struct.pack("<I7H", 97, 0, 0, 8, 10, 0, 2, 9) + b"\0\x0f"
    binary = b"BMF\x03" + block(1, b"\0" * 14) + block(2, common) + block(3, b"page.png\0") + block(4, chars)
    seed("Font", "bmfont-binary", binary + block(5, struct.pack("<IIh", 97, 98, -1)))
    seed("Font", "bmfont-binary-huge-block", b"BMF\x03" + block(2, common)[:1] + struct.pack("<i", 0x7FFFFFF0))
    seed("Font", "bmfont-xml", '<?xml version="1.0"?>\n<font><info spacing="1,2"/><pages><page id="0" file="p.png"/>'
                               '</pages><chars><char id="97" x="1" y="2" width="3" height="4" xoffset="0" '
                               'yoffset="0" xadvance="5" page="0"/></chars></font>\n')


def particle():
    for name in ("Fireflies", "Hint", "MoveTail"):
        seed("Particle", name.lower(), sample("Data/Particles/%s.psi" % name))
    seed("Particle", "short", sample("Data/Particles/Hint.psi")[:100])
    # Moves, stops and restarts after the record.
    seed("Particle", "steered", sample("Data/Particles/MoveTail.psi") + bytes([0, 40, 200, 3, 3, 2, 1, 3, 4]) * 4)


def resource_script():
    seed("ResourceScript", "kinds",
         "; every kind\nTexture T1 { filename = t.png resgroup = 1 mipmap = true }\n"
         "Sprite S1 { texture = T1 rect = 0,0,32,16 hotspot = 16,8 blendmode = ALPHABLEND, COLORADD color = 80FF00FF"
         " zorder = 0.5 flip = true, false resgroup = 1 }\n"
         "Animation A1 { texture = T1 rect = 0,0,8,8 frames = 4 fps = 10 mode = REVERSE, PINGPONG resgroup = 1 }\n"
         "Animation A2 : A1 { frames = 2 }\n"
         "Font F1 { filename = f.fnt tracking = 1 spacing = 1.5 resgroup = 1 }\n"
         "Particle P1 { filename = p.psi sprite = S1 resgroup = 1 }\n"
         "Distortion D1 { texture = T1 rect = 0,0,64,64 mesh = 4,4 resgroup = 1 }\n"
         "Target R1 { size = 64,32 zbuffer = true resgroup = 1 }\n"
         "StringTable ST { filename = s.txt resgroup = 1 }\n"
         "Sound Snd { filename = s.wav amplify = 0.5 }\nMusic M { filename = m.ogg }\nStream St { filename = s.ogg }\n"
         "Resource R { filename = r.bin }\n")
    seed("ResourceScript", "errors", 'Include missing.res\nSprite { texture = \nAnimation X : Nope { frames = 0 fps = -1 }\n'
                                     'Distortion D { mesh = 1000,1000 }\nTarget T { size = 0,0 }\n"unterminated')


def xml():
    seed("Xml", "profile", '<?xml version="1.0" encoding="UTF-8"?>\n<PlayerProfile><Name>Ann &amp; Bo</Name>'
                           '<Data a="1" b=\'2\'><![CDATA[raw]]><!-- c --></Data><CRC>-1</CRC></PlayerProfile>\n')
    seed("Xml", "deep", "<a>" * 300 + "</a>" * 300)
    seed("Xml", "bad-utf8", b'<?xml version="1.0"?><a>\xc3</a>')
    seed("Xml", "entities", "<a x='&#x41;&#66;&lt;'>&quot;&apos;&gt;&#0;</a>")


def crc_of(text):
    value = zlib.crc32(text.encode("utf-8"))
    return value - (1 << 32) if value >= 1 << 31 else value


def players():
    # Mode byte, the players file, "====", Ann's profile. Bit 0/1: the fuzzer puts the
    # players file's / the profile's checksum right.
    listing = ('<?xml version="1.0" ?>\n<ProfilesMain><ProfilesList><CurrentProfile Key="Ann" />'
               '<Profile Key="Ann" /><Profile Key="Bo" /></ProfilesList><CRC>0</CRC></ProfilesMain>\n')
    profile = ('<?xml version="1.0" ?>\n<PlayerProfile><Name>Ann</Name><Data><Level Name="Library" Done="1" />'
               '</Data><Options><VolumeMusic>0.25</VolumeMusic><FullScreenMode>false</FullScreenMode>'
               '<CustomCursorMode>1</CustomCursorMode></Options><CRC>0</CRC></PlayerProfile>\n')
    seed("Players", "both-fixed", b"\x03" + (listing + "\n====\n" + profile).encode())
    seed("Players", "list-fixed", b"\x01" + listing.encode())
    seed("Players", "unchecked", b"\x00" + (listing + "\n====\n" + profile).encode())
    seed("Players", "broken-list", b"\x03<ProfilesMain><ProfilesList><Profile Key=\"../x\"/></ProfilesMain>")


def texture():
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    rows = b"".join(b"\0" + bytes([x * 40, 255 - x * 40, 0, 255]) * 4 for x in range(4))
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 4, 4, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
    seed("Texture", "rgba.png", png)
    seed("Texture", "huge-header.png", b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 60000, 60000, 8, 6, 0, 0, 0)))
    bmp_pixels = bytes([0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255]) * 2
    bmp = (b"BM" + struct.pack("<IHHI", 54 + len(bmp_pixels), 0, 0, 54) +
           struct.pack("<IiiHHIIiiII", 40, 4, 2, 1, 24, 0, len(bmp_pixels), 2835, 2835, 0, 0) + bmp_pixels)
    seed("Texture", "rgb.bmp", bmp)
    tga = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, 2, 2, 32, 8) + bytes(range(16))
    seed("Texture", "rgba.tga", tga)
    seed("Texture", "cut.png", png[:40])


def icon():
    # The sample game's icon, and the texture seeds that are pictures or nearly.
    seed("Icon", "101.png", sample("Resources/101.png"))
    seed("Icon", "cut.png", sample("Resources/101.png", 60))
    for name in ("rgb.bmp", "rgba.tga", "huge-header.png", "tga-id-field-past-the-end"):
        with open(os.path.join(CORPUS, "Texture", name), "rb") as f:
            seed("Icon", name, f.read())


def archive_secrets():
    seed("ArchiveSecrets", "sample", sample("archives.cfg"))
    seed("ArchiveSecrets", "short-iv",
         b"[ARCHIVES]\nDataPackPassword=p\nScriptPackPassword=q\nScriptPassPhrase=r\n"
         b"ScriptSalt=00112233445566778899AABBCCDDEEFF\nScriptIV=0011\nScriptIterations=1\n")
    seed("ArchiveSecrets", "crlf-zero-iterations",
         b"\xef\xbb\xbf[ARCHIVES]\r\nScriptPackPassword = q\r\nScriptPassPhrase=r\r\n"
         b"ScriptSalt=00112233445566778899AABBCCDDEEFF00\r\nScriptIV=00112233445566778899aabbccddeeff\r\n"
         b"ScriptIterations=0\r\nDataPackPassword=\r\n")


def user_dirs():
    seed("UserDirs", "default",
         b"# This file is written by xdg-user-dirs-update\n"
         b"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n"
         b"XDG_MUSIC_DIR=\"$HOME/Musik\"\nXDG_PICTURES_DIR=\"/srv/pictures/\"\n")
    seed("UserDirs", "escapes", b"  XDG_MUSIC_DIR=\"$HOME/a \\\"b\\\\c\"  \r\nXDG_PICTURES_DIR=\"$HOMEx\"\n"
         b"XDG_DOCUMENTS_DIR=\"relative\"\nXDG_DOCUMENTS_DIR=\"$HOME/\"\n")


def web_address():
    seed("WebAddress", "address", b"https://example.com/wyldmere?from=game\r\nsecond line\n")
    seed("WebAddress", "no-address", b"file:///etc/passwd\n")
    seed("WebAddress", "one-line", b"http://x")


def sound():
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(22050)
        w.writeframes(b"".join(struct.pack("<h", (i * 700) % 30000 - 15000) for i in range(400)))
    seed("Sound", "mono.wav", out.getvalue())
    seed("Sound", "click.wav", sample("Sounds/Sounds/Click.wav"))
    seed("Sound", "welcome.ogg", sample("Sounds/Voices/Welcome.ogg"))
    seed("Sound", "cut.ogg", sample("Sounds/Voices/Welcome.ogg", 5000))
    seed("Sound", "header-only.wav", out.getvalue()[:44])


def video():
    seed("Video", "mist-start.ogv", sample("Data/Video/Mist.ogv", 24000))
    seed("Video", "headers-only.ogv", sample("Data/Video/Mist.ogv", 4000))


def log():
    # The old Log.txt, then three bytes read from the end: the tail, head and piece sizes.
    dashes = "-" * 70
    def run(k, entries, eol="\n"):
        header = [dashes, "Log entry:", "Date: %02d.01.2020, 10:00:00" % k, "Name: host", "OS: Linux (en)",
                  "CPU: cpu @0 MHz", "Memory: 1 Mb total", "Video device: none", dashes]
        return eol.join(header) + "".join(eol + "10:00:%02d:000\tInfo: %s" % (i % 60, e) for i, e in enumerate(entries))
    def runs(count, eol="\n"):
        return (eol + eol).join(run(k, ["start", "run %d" % k], eol) for k in range(1, count + 1))
    sizes = bytes([40, 30, 7])
    seed("Log", "eight-runs", runs(8).encode() + sizes)
    seed("Log", "crlf-runs", runs(7, "\r\n").encode() + sizes)
    seed("Log", "flooded-run", (runs(2) + "\n\n" + run(3, ["Error: nil value"] * 60)).encode() + sizes)
    seed("Log", "marker-on-first-line", runs(6)[71:].encode() + sizes)
    seed("Log", "no-marker", b"stray text\nLog entry: not a header\nLog entry:" + sizes)
    seed("Log", "cut-in-header", runs(3).encode()[:700] + sizes)


def main():
    tools = [os.path.abspath(t) for t in sys.argv[1:3]] if len(sys.argv) > 2 else None
    ini()
    pack(tools)
    script_archive(tools)
    string_table()
    font()
    particle()
    resource_script()
    xml()
    players()
    texture()
    icon()
    archive_secrets()
    user_dirs()
    web_address()
    sound()
    video()
    log()


if __name__ == "__main__":
    main()
