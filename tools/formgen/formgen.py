#!/usr/bin/env python3
"""Turns the designed forms (Qt Designer .ui files) into a C++ table of
FormDesign / ControlDesign entries (src/forms/form_design.h) for front ends that
build their windows from data.

    formgen.py --out forms_table.cpp src/ui/forms/*.ui
    formgen.py --uic-copy form.ui copy.ui

The .ui files stay the one source of each control's kind, name, place, size,
caption, font, colour, flags and tab order, and of the routes: which event of
which control (or of the form itself) calls which handler, as Designer
connections to the form's slots. Dynamic properties carry what Designer has
no name for: fontHeight (a LOGFONT height), designPosition, borderStyle,
panelWidths, smooth.

--uic-copy writes the form without its connections and custom slots and
signals, for uic: the program binds the routes itself, once per toolkit.
"""
import argparse
import re
import sys
import xml.etree.ElementTree as ET

KINDS = {
    "QPushButton": "Button",
    "QCheckBox": "CheckBox",
    "QLabel": "Label",
    "QGroupBox": "GroupBox",
    "QComboBox": "ComboBox",
    "QListWidget": "ListBox",
    "QPlainTextEdit": "TextBox",
    "QTextEdit": "TextBox",
    "QProgressBar": "ProgressBar",
    "orvanel::StateProgressBar": "ProgressBar",
    "orvanel::PanelStatusBar": "StatusBar",
}
BORDERS = {"single": "Single", "singleMax": "SingleMax", "dialog": "Dialog", "sizeable": "Sizeable"}
MAX_PANELS = 8
# Signal -> (event kind, what may send it).
SIGNALS = {
    "clicked()": ("Click", "control"),
    "triggered()": ("Click", "menu item"),
    "doubleClicked()": ("DoubleClick", "control"),
    "closed()": ("Close", "form"),
    "shown()": ("Show", "form"),
}


class FormError(Exception):
    pass


def props(widget):
    """The <property> children of an element, by name."""
    return {p.get("name"): p for p in widget.findall("property")}


def value(prop):
    """A property's value as a Python value (first child element)."""
    if prop is None:
        return None
    node = list(prop)[0]
    tag = node.tag
    if tag in ("string", "enum", "set", "cstring"):
        return node.text or ""
    if tag == "number":
        return int(node.text)
    if tag == "double":
        return float(node.text)
    if tag == "bool":
        return node.text.strip() == "true"
    if tag == "rect":
        return tuple(int(node.find(k).text) for k in ("x", "y", "width", "height"))
    if tag == "point":
        return tuple(int(node.find(k).text) for k in ("x", "y"))
    if tag == "size":
        return tuple(int(node.find(k).text) for k in ("width", "height"))
    if tag == "font":
        font = {}
        for key in ("family", "bold", "italic"):
            child = node.find(key)
            if child is not None:
                font[key] = child.text if key == "family" else child.text.strip() == "true"
        return font
    if tag == "pixmap":
        return node.text or ""
    raise FormError("unsupported property type <%s>" % tag)


def resolve_font(parent_font, p):
    font = dict(parent_font)
    own = value(p.get("font")) or {}
    font.update(own)
    if "fontHeight" in p:
        font["height"] = value(p["fontHeight"])
    return font


def alignment(text, default_h, default_v):
    h, v = default_h, default_v
    for flag in (text or "").split("|"):
        flag = flag.strip().replace("Qt::", "")
        if flag == "AlignCenter":
            h, v = "Centre", "Centre"
        elif flag == "AlignLeft":
            h = "Left"
        elif flag == "AlignRight":
            h = "Right"
        elif flag == "AlignHCenter":
            h = "Centre"
        elif flag == "AlignTop":
            v = "Top"
        elif flag == "AlignBottom":
            v = "Bottom"
        elif flag == "AlignVCenter":
            v = "Centre"
    return h, v


def background(style_sheet):
    """COLORREF of a style sheet's background-color: rgb(r, g, b), else None."""
    match = re.search(r"background-color:\s*rgb\((\d+),\s*(\d+),\s*(\d+)\)", style_sheet or "")
    if not match:
        return None
    r, g, b = (int(x) for x in match.groups())
    return (b << 16) | (g << 8) | r


def control_kind(widget, p):
    cls = widget.get("class")
    if cls == "QLabel" and "pixmap" in p:
        return "Picture"
    if cls == "QFrame":
        shape = value(p.get("frameShape")) or ""
        has_children = widget.find("widget") is not None
        return "Panel" if shape.endswith("Panel") or has_children else "Bevel"
    if cls not in KINDS:
        raise FormError("widget %s: unsupported class %s" % (widget.get("name"), cls))
    return KINDS[cls]


def picture_name(pixmap):
    """":/ui/product.png" -> "product"."""
    return re.sub(r"\.[A-Za-z]+$", "", pixmap.rsplit("/", 1)[-1])


def parse_control(widget, kind, parent, font):
    p = props(widget)
    if "geometry" not in p:
        raise FormError("widget %s has no geometry" % widget.get("name"))
    text_prop = p.get("text") or p.get("title")
    label_like = kind == "Label"
    h, v = alignment(value(p.get("alignment")), "Left", "Centre" if label_like else "Top")
    widths = [int(w) for w in (value(p.get("panelWidths")) or "").split(",") if w.strip()]
    if len(widths) > MAX_PANELS:
        raise FormError("widget %s: more than %d panels" % (widget.get("name"), MAX_PANELS))
    pixmap = value(p.get("pixmap"))
    return {
        "name": widget.get("name"),
        "kind": kind,
        "parent": parent,
        "rect": value(p["geometry"]),
        "text": value(text_prop) if text_prop is not None else "",
        "font": font,
        "visible": value(p.get("visible")) if "visible" in p else True,
        "enabled": value(p.get("enabled")) if "enabled" in p else True,
        "opaque": bool(value(p.get("autoFillBackground"))),
        "halign": h,
        "valign": v,
        "wordWrap": bool(value(p.get("wordWrap"))),
        "picture": picture_name(pixmap) if pixmap else None,
        "stretch": bool(value(p.get("scaledContents"))),
        "smooth": bool(value(p.get("smooth"))),
        "background": background(value(p.get("styleSheet"))),
        "panelWidths": widths,
    }


def walk(container, parent_index, parent_font, controls):
    for widget in container.findall("widget"):
        p = props(widget)
        kind = control_kind(widget, p)
        font = resolve_font(parent_font, p)
        controls.append(parse_control(widget, kind, parent_index, font))
        walk(widget, len(controls) - 1, font, controls)


def parse_form(path):
    root = ET.parse(path).getroot()
    top = root.find("widget")
    if top is None:
        raise FormError("%s: no form widget" % path)
    p = props(top)
    font = resolve_font({"family": "MS Sans Serif", "height": -11, "bold": False, "italic": False}, p)
    form = {
        "name": top.get("name"),
        "caption": value(p.get("windowTitle")) or "",
        "border": BORDERS[value(p.get("borderStyle")) or "sizeable"],
        "font": font,
        "layered": "windowOpacity" in p,
        "position": value(p.get("designPosition")),
        "menu": [],
    }
    controls = []
    if top.get("class") == "QMainWindow":
        central = top.find("widget[@name='centralwidget']")
        size = value(props(central).get("minimumSize"))
        if size is None:
            raise FormError("%s: the central widget carries no minimumSize (the client area)" % path)
        form["client"] = size
        walk(central, -1, font, controls)
        actions = {a.get("name"): value(props(a).get("text")) or "" for a in top.findall("action")}
        for bar in top.findall("widget[@class='QMenuBar']"):
            for item in bar.findall("addaction"):
                form["menu"].append((item.get("name"), actions.get(item.get("name"), "")))
    else:
        form["client"] = value(p["geometry"])[2:]
        walk(top, -1, font, controls)
    tabstops = [t.text for t in root.findall("tabstops/tabstop")]
    unknown = [t for t in tabstops if t not in {c["name"] for c in controls}]
    if unknown:
        raise FormError("%s: tab stop of no control: %s" % (path, ", ".join(unknown)))
    order = tabstops + [c["name"] for c in controls if c["name"] not in tabstops]
    for c in controls:
        c["tabOrder"] = order.index(c["name"])
    form["controls"] = controls
    form["routes"] = parse_routes(path, root, form)
    return form


def parse_routes(path, root, form):
    """The <connections> as (sender, event kind, handler) triples."""
    senders = {"control": {c["name"] for c in form["controls"]},
               "menu item": {name for name, _ in form["menu"]},
               "form": {form["name"]}}
    routes = []
    for connection in root.findall("connections/connection"):
        sender, signal, receiver, slot = (connection.findtext(k, "").strip()
                                          for k in ("sender", "signal", "receiver", "slot"))
        where = "%s: connection %s.%s" % (path, sender, signal)
        if signal not in SIGNALS:
            raise FormError("%s: unknown signal" % where)
        event, sender_kind = SIGNALS[signal]
        if sender not in senders[sender_kind]:
            raise FormError("%s: %s is no %s of %s" % (where, sender, sender_kind, form["name"]))
        if receiver != form["name"] or not re.fullmatch(r"\w+\(\)", slot):
            raise FormError("%s: the receiver must be a slot of %s" % (where, form["name"]))
        routes.append((sender, event, slot[:-2]))
    return routes


def uic_copy(source, target):
    """The form without its connections and custom slots and signals."""
    tree = ET.parse(source)
    root = tree.getroot()
    for tag in ("connections", "slots"):
        for element in root.findall(tag):
            root.remove(element)
    write_if_changed(target, '<?xml version="1.0" encoding="UTF-8"?>\n' +
                     ET.tostring(root, encoding="unicode") + "\n")


def c_string(text):
    if text is None:
        return "nullptr"
    out = []
    for byte in text.encode("utf-8"):
        ch = chr(byte)
        if ch in "\\\"":
            out.append("\\" + ch)
        elif 32 <= byte < 127:
            out.append(ch)
        else:
            out.append("\\%03o" % byte)
    return '"' + "".join(out) + '"'


def c_bool(flag):
    return "true" if flag else "false"


def c_font(font):
    return "{%s, %d, %s, %s}" % (c_string(font["family"]), font["height"],
                                 c_bool(font.get("bold")), c_bool(font.get("italic")))


def control_entry(c):
    widths = c["panelWidths"] + [0] * (MAX_PANELS - len(c["panelWidths"]))
    colour = "kNoColour" if c["background"] is None else "0x%08Xu" % c["background"]
    return ("  {%s, ControlKind::%s, %d, {%d, %d, %d, %d}, %s, %s, %s, %s, %s, "
            "HAlign::%s, VAlign::%s, %s, %s, %s, %s, %s, %d, {%s}, %d},") % (
        c_string(c["name"]), c["kind"], c["parent"], *c["rect"], c_string(c["text"]),
        c_font(c["font"]), c_bool(c["visible"]), c_bool(c["enabled"]), c_bool(c["opaque"]),
        c["halign"], c["valign"], c_bool(c["wordWrap"]), c_string(c["picture"]),
        c_bool(c["stretch"]), c_bool(c["smooth"]), colour, len(c["panelWidths"]),
        ", ".join(str(w) for w in widths), c["tabOrder"])


def emit(forms):
    lines = ["// Generated by tools/formgen/formgen.py from src/ui/forms/*.ui. Do not edit.",
             '#include "forms/form_design.h"', "", "namespace orvanel::forms {", "namespace {", ""]
    for f in forms:
        lines.append("const ControlDesign k%sControls[] = {" % f["name"])
        lines.extend(control_entry(c) for c in f["controls"])
        lines.append("};")
        if f["menu"]:
            lines.append("const MenuItemDesign k%sMenu[] = {" % f["name"])
            lines.extend("  {%s, %s}," % (c_string(n), c_string(t)) for n, t in f["menu"])
            lines.append("};")
        if f["routes"]:
            lines.append("const RouteDesign k%sRoutes[] = {" % f["name"])
            lines.extend("  {%s, RouteEvent::%s, %s}," % (c_string(sender), event, c_string(handler))
                         for sender, event, handler in f["routes"])
            lines.append("};")
        lines.append("")
    lines += ["const FormDesign kForms[] = {"]
    for f in forms:
        pos = f["position"]
        lines.append("  {%s, %s, %d, %d, %s, %d, %d, BorderStyle::%s, %s, %s, k%sControls, %d, %s, %d, "
                     "%s, %d}," % (
            c_string(f["name"]), c_string(f["caption"]), f["client"][0], f["client"][1],
            c_bool(pos is not None), pos[0] if pos else 0, pos[1] if pos else 0, f["border"],
            c_font(f["font"]), c_bool(f["layered"]), f["name"], len(f["controls"]),
            ("k%sMenu" % f["name"]) if f["menu"] else "nullptr", len(f["menu"]),
            ("k%sRoutes" % f["name"]) if f["routes"] else "nullptr", len(f["routes"])))
    lines += ["};", "", "}  // namespace", "",
              "const FormDesign* AllForms() { return kForms; }",
              "std::size_t FormCount() { return sizeof kForms / sizeof kForms[0]; }", "",
              "}  // namespace orvanel::forms", ""]
    return "\n".join(lines)


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as existing:
            if existing.read() == text:
                return  # unchanged: keep the timestamp, nothing recompiles
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out")
    parser.add_argument("--uic-copy", nargs=2, metavar=("FORM", "COPY"))
    parser.add_argument("forms", nargs="*")
    args = parser.parse_args(argv)
    if (args.out is None) == (args.uic_copy is None) or (args.out is not None and not args.forms):
        parser.error("give either --out TABLE FORM... or --uic-copy FORM COPY")
    try:
        if args.uic_copy:
            uic_copy(*args.uic_copy)
            return 0
        forms = sorted((parse_form(path) for path in args.forms), key=lambda f: f["name"])
    except (FormError, ET.ParseError, KeyError) as error:
        print("formgen: %s" % error, file=sys.stderr)
        return 1
    write_if_changed(args.out, emit(forms))
    return 0


if __name__ == "__main__":
    sys.exit(main())
