#pragma once

// The host's list of functions told when the application is activated or deactivated.
class ActivationReceivers {
public:
    using Receiver = void (*)(bool active);

    // A function linked twice is told once.
    static void Link(Receiver receiver);
    static void Detach(Receiver receiver);
    static bool IsLinked(Receiver receiver);
    // Tells every linked function, in order of linking.
    static void Notify(bool active);
};
