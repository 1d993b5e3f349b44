#pragma once

// Hands the memory the C library keeps after frees back to the system. A level reload frees
// tens of megabytes of pictures, meshes and parsed files and allocates them again; glibc keeps
// the freed space split around the blocks that stay (the driver's and the game's), so the
// resident size would creep up with every reload although the memory in use does not. Only
// glibc is asked (malloc_trim); elsewhere this does nothing.
void returnFreedMemory();
