// Deliverables are built from their static core library; this unit only gives the shared library a source.
