// Includes the one header named on the command line, nothing else: the
// layer checks compile it as if it were a source of one library.
#include LAYER_HEADER
