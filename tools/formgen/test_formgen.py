#!/usr/bin/env python3
"""The form generator on a small fixture: what each control becomes in the
table, and the faults it must refuse."""
import os
import tempfile
import unittest
import xml.etree.ElementTree as ET

import formgen

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLE = os.path.join(HERE, "fixtures", "sample.ui")


def control(form, name):
    return next(c for c in form["controls"] if c["name"] == name)


class SampleForm(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.form = formgen.parse_form(SAMPLE)
        with tempfile.TemporaryDirectory() as folder:
            out = os.path.join(folder, "table.cpp")
            assert formgen.main(["--out", out, SAMPLE]) == 0
            with open(out) as table:
                cls.table = table.read()

    def test_form_entry(self):
        self.assertIn('{"TSample", "Say \\"hi\\" \\\\ there", 300, 120, true, 30, 40, '
                      'BorderStyle::SingleMax, {"Tahoma", -11, false, false}, true, '
                      'kTSampleControls, 8, kTSampleMenu, 1, kTSampleRoutes, 5},', self.table)
        self.assertIn('{"Item1", "&Port"},', self.table)

    def test_nested_control_inherits_font_and_names_its_parent(self):
        self.assertIn('{"Button1", ControlKind::Button, 0, {10, 11, 75, 25}, "&Go", '
                      '{"Tahoma", -33, true, false}, true, true, false, HAlign::Left, VAlign::Top, '
                      'false, nullptr, false, false, kNoColour, 0, {0, 0, 0, 0, 0, 0, 0, 0}, 1},',
                      self.table)

    def test_label_flags_alignment_and_utf8_text(self):
        self.assertIn('{"Label1", ControlKind::Label, -1, {1, 2, 3, 4}, "H\\303\\251", '
                      '{"Tahoma", 25, false, false}, false, true, false, HAlign::Centre, '
                      'VAlign::Bottom,', self.table)

    def test_kinds_by_class_and_shape(self):
        kinds = {c["name"]: c["kind"] for c in self.form["controls"]}
        self.assertEqual(kinds, {"Panel1": "Panel", "Button1": "Button", "Label1": "Label",
                                 "Image1": "Picture", "Bevel1": "Bevel",
                                 "ProgressBar1": "ProgressBar", "StatusBar1": "StatusBar",
                                 "RichEdit1": "TextBox"})

    def test_picture_progress_status_and_colour(self):
        self.assertEqual(control(self.form, "Image1")["picture"], "product")
        self.assertTrue(control(self.form, "Image1")["stretch"])
        bar = control(self.form, "ProgressBar1")
        self.assertTrue(bar["smooth"])
        self.assertFalse(bar["enabled"])
        self.assertIn("3, {50, 220, 20, 0, 0, 0, 0, 0}", self.table)
        self.assertEqual(control(self.form, "RichEdit1")["background"], 0x00F2E4D7)
        self.assertTrue(control(self.form, "Panel1")["opaque"])

    def test_routes_by_sender_event_and_handler(self):
        self.assertIn("const RouteDesign kTSampleRoutes[] = {\n"
                      '  {"Button1", RouteEvent::Click, "Button1Click"},\n'
                      '  {"Item1", RouteEvent::Click, "Item1Click"},\n'
                      '  {"Label1", RouteEvent::DoubleClick, "Label1DblClick"},\n'
                      '  {"TSample", RouteEvent::Close, "FormClose"},\n'
                      '  {"TSample", RouteEvent::Show, "FormShow"},\n'
                      "};", self.table)

    def test_uic_copy_drops_the_connections_and_keeps_the_rest(self):
        with tempfile.TemporaryDirectory() as folder:
            copy = os.path.join(folder, "copy.ui")
            self.assertEqual(formgen.main(["--uic-copy", SAMPLE, copy]), 0)
            root = ET.parse(copy).getroot()
        self.assertIsNone(root.find("connections"))
        self.assertIsNone(root.find("slots"))
        self.assertEqual(root.find("widget").get("name"), "TSample")
        self.assertEqual([t.text for t in root.findall("tabstops/tabstop")], ["Label1", "Button1"])
        self.assertEqual(root.find(".//widget[@name='Label1']/property[@name='text']/string").text, "Hé")

    def test_tab_order_listed_first_then_document_order(self):
        order = sorted(self.form["controls"], key=lambda c: c["tabOrder"])
        self.assertEqual([c["name"] for c in order][:4], ["Label1", "Button1", "Panel1", "Image1"])


class Refusals(unittest.TestCase):
    def generate(self, text):
        with tempfile.TemporaryDirectory() as folder:
            ui = os.path.join(folder, "bad.ui")
            with open(ui, "w") as f:
                f.write(text)
            return formgen.main(["--out", os.path.join(folder, "t.cpp"), ui])

    def test_unknown_widget_class(self):
        self.assertEqual(self.generate(
            '<ui><widget class="QWidget" name="F"><property name="geometry"><rect><x>0</x><y>0</y>'
            '<width>9</width><height>9</height></rect></property>'
            '<widget class="QSlider" name="S"/></widget></ui>'), 1)

    def test_tab_stop_of_no_control(self):
        self.assertEqual(self.generate(
            '<ui><widget class="QWidget" name="F"><property name="geometry"><rect><x>0</x><y>0</y>'
            '<width>9</width><height>9</height></rect></property></widget>'
            '<tabstops><tabstop>Nope</tabstop></tabstops></ui>'), 1)

    def test_connections_that_name_no_route(self):
        form = ('<ui><widget class="QWidget" name="F"><property name="geometry"><rect><x>0</x><y>0</y>'
                '<width>9</width><height>9</height></rect></property>'
                '<widget class="QPushButton" name="B"><property name="geometry"><rect><x>0</x>'
                '<y>0</y><width>9</width><height>9</height></rect></property></widget></widget>'
                '<connections><connection><sender>%s</sender><signal>%s</signal>'
                '<receiver>%s</receiver><slot>%s</slot></connection></connections></ui>')
        cases = {
            "renamed control": ("Button9", "clicked()", "F", "BClick()"),
            "unknown signal": ("B", "pressed()", "F", "BClick()"),
            "a control's close": ("B", "closed()", "F", "FormClose()"),
            "a menu signal from a button": ("B", "triggered()", "F", "BClick()"),
            "another form's slot": ("B", "clicked()", "G", "BClick()"),
            "a slot with arguments": ("B", "clicked()", "F", "BClick(bool)"),
        }
        self.assertEqual(self.generate(form % ("B", "clicked()", "F", "BClick()")), 0)
        for case, parts in cases.items():
            with self.subTest(case):
                self.assertEqual(self.generate(form % parts), 1)

    def test_main_window_without_client_size(self):
        self.assertEqual(self.generate(
            '<ui><widget class="QMainWindow" name="F"><widget class="QWidget" name="centralwidget"/>'
            '</widget></ui>'), 1)


if __name__ == "__main__":
    unittest.main()
