#pragma once

#include <gtest/gtest.h>

#include "dos/current_dir.h"
#include "dos/drives.h"
#include "support/temp_tree.h"

// Two small drives for the search's tests: C: with a work area, sources
// and documents, D: with a short chain of directories; C:\WORK is current.
struct TwoDrives {
  TempTree c, d;

  // Plants both trees and mounts them; call from a fixture's SetUp.
  void Plant() {
    c.File("AUTOEXEC.BAT");
    c.File("NOTE.TXT");
    c.Dir("WORK");
    c.File("WORK/TODO.TXT");
    c.File("WORK/OLD.PAS");
    c.File("WORK/DOCS");  // a file named like the directory C:\DOCS
    c.Dir("WORK/SUB");
    c.File("WORK/SUB/DEEP.TXT");
    c.Dir("SRC");
    c.File("SRC/A.PAS");
    c.File("SRC/MAKE.BAT");
    c.Dir("SRC/UTIL");
    c.File("SRC/UTIL/B.PAS");
    c.Dir("DOCS");
    c.File("DOCS/GUIDE.TXT");
    d.File("TOP.TXT");
    d.Dir("X");
    d.File("X/ONE.TXT");
    d.Dir("X/Y");
    d.File("X/Y/TWO.TXT");
    ASSERT_TRUE(dos::MountDrives({{'C', c.Root()}, {'D', d.Root()}}).Ok());
    ASSERT_TRUE(dos::ChDir("C:\\WORK").Ok());
  }
};
