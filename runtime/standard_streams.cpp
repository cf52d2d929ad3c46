/*
 * Defines two global text streams, whose storage is zeroed before any constructor runs.
 */
#include "runtime/text_stream.h"

TextStream standard_input;
TextStream standard_output;
