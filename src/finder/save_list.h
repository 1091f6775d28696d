#pragma once

class TFinderModel;

// Saves the lines the finder's model shows, in the order shown, where the
// user says (F2 in the finder, and File, Save list... for the finder's last
// list): asks for a file name and
// the form (host paths one a line, NUL-separated, or CSV), asks before a
// file is replaced, and writes the list whole to a new file renamed over
// the old one. A list whose search still runs is not saved (a box says
// so). A failure says why in a box and loses nothing that was
// there; a save says on the status line how many files went where.
void SaveListAs(TFinderModel& model);
