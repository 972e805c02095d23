#pragma once

// velmar eval EXPR [X]: evaluates an expression through libevalline as an add-on program does.
int RunEval(int argc, char** argv);
