// Whether ModemManager runs: it opens USB modems exclusively after they are plugged in,
// after the boot and after a resume, and sends AT commands of its own while it probes
// them, so a dial-out on such a port fails or is disturbed.
#pragma once

// True when the name org.freedesktop.ModemManager1 has an owner on the system bus
// (DBUS_SYSTEM_BUS_ADDRESS, else the system's); asked without starting the service
// and with a short timeout, so the window never waits long for the bus.
bool modemmanageraktiv();
