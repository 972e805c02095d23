#pragma once

// velmar eval EXPR [X]: evaluates an expression through libevalline as an add-on program does.
extern "C" int RunEval(int argc, char** argv);
