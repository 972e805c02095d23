#pragma once

// velmar partlist FILE [OPTIONS]: opens a parts list with libpartlist as the host does, reads its
// lines from the linked drawings, prints its table and saves it, which writes it back into the
// drawings; a new parts list can be made from drawings.
extern "C" int RunPartlist(int argc, char** argv);
