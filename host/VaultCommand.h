#pragma once

// velmar vault: the open and save provider of libvaultlink against a document vault.
extern "C" int RunVault(int argc, char** argv);
