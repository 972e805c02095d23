#pragma once

// velmar vault: the open and save provider of libvaultlink against a document vault.
int RunVault(int argc, char** argv);
