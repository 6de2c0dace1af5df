"""Every picture name the client's sources use has an asset; the name scan itself is checked on small trees."""

import os
import tempfile
import unittest

import asset_names

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class ClientPictures(unittest.TestCase):
    def test_every_used_name_has_an_asset(self):
        missing = asset_names.missing(os.path.join(ROOT, "src"), os.path.join(ROOT, "assets"))
        self.assertEqual([], missing, "picture names without an asset (add rows to assets/src/icons.tsv "
                                      "and run scripts/make_assets.py)")

    def test_the_scan_finds_the_tab_bar_pictures(self):
        used = asset_names.used_names(os.path.join(ROOT, "src"))
        for name in ("tab_news_normal", "tab_car_highlight", "fresh_up_18", "750x1334"):
            self.assertIn(name, used)


class NameScan(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.src = os.path.join(self.tmp.name, "src")
        self.assets = os.path.join(self.tmp.name, "assets")
        os.makedirs(os.path.join(self.src, "ui"))
        os.makedirs(self.assets)

    def tearDown(self):
        self.tmp.cleanup()

    def source(self, text):
        with open(os.path.join(self.src, "ui", "Screen.cpp"), "w", encoding="utf-8") as f:
            f.write(text)

    def asset(self, file_name):
        path = os.path.join(self.assets, file_name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        open(path, "wb").close()

    def missing_names(self):
        return [name for name, _ in asset_names.missing(self.src, self.assets)]

    def test_cases(self):
        cases = [
            # (source, asset files, names reported missing)
            ('auto a = Image::named("tab_car_normal");', ["tab_car_normal@2x.png"], []),
            ('auto a = Image::named("tab_car_normal");', ["tab_car_normal@3x.png"], []),
            ('auto a = Image::named("tab_car_normal");', [], ["tab_car_normal"]),
            # any literal passed to the lookup counts, whatever its prefix
            ('auto a = Image::named("placeholder");', [], ["placeholder"]),
            # a literal shaped like a picture name counts even when kept in a table
            ('const char* k[] = {"car_btn_pk", "di_view"};', ["car_btn_pk@2x.png"], ["di_view"]),
            # names in comments are not uses
            ('// shows "tab_bg"\n/* and "co_loading" */ int x;', [], []),
            # wire keys shaped like names are not pictures
            ('json["car_type_id"] = 1;', [], []),
            # a name with its own extension is looked up as it stands
            ('Image::named("Lg_guide_image_2.jpg");', ["Lg_guide_image_2.jpg@2x.png"], ["Lg_guide_image_2.jpg"]),
            ('Image::named("Tugload.bundle/arrow.png");', ["Tugload.bundle/arrow.png"], []),
        ]
        for text, files, want in cases:
            with self.subTest(text=text, files=files):
                for f in os.listdir(self.assets):
                    p = os.path.join(self.assets, f)
                    if os.path.isfile(p):
                        os.remove(p)
                self.source(text)
                for f in files:
                    self.asset(f)
                self.assertEqual(want, self.missing_names())

    def test_a_numbered_run_needs_every_value(self):
        self.source('auto f = frames("fresh_up_"); auto m = format("register_headimg_man%d", i);')
        for i in range(1, 19):
            self.asset("fresh_up_%d@2x.png" % i)
        self.asset("register_headimg_man1@2x.png")
        self.asset("register_headimg_man3@2x.png")
        self.assertEqual(["register_headimg_man2"], self.missing_names())

    def test_a_run_with_unknown_values_is_reported(self):
        self.source('auto f = format("car_amount_%zd", n);')
        self.assertEqual(["RUN?car_amount_%zd"], self.missing_names())


if __name__ == "__main__":
    unittest.main()
