// The shared library exports the whole core; this unit only gives the target a source.
extern const int carvelo_shared_anchor = 1;
