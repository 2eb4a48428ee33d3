'''ModemManager for python3-dbusmock: one modem with the Voice interface and its Call
objects, as ModemManager documents them (org.freedesktop.ModemManager1.Modem.Voice,
org.freedesktop.ModemManager1.Call). Load it with

    python3 -m dbusmock --system -t tests/doubles/modemmanager.py

Voice.CreateCall({"number": ...}) makes an outgoing call, Call.Start dials it and
Call.Hangup ends it. What the network would do is driven through the mock interface
(org.freedesktop.DBus.Mock) of the main object: SetCallState(path, state) moves a call
to an MMCallState, AddIncomingCall(number) lets a call ring in.
'''

import dbus

import dbusmock
from dbusmock import MOCK_IFACE

BUS_NAME = 'org.freedesktop.ModemManager1'
MAIN_OBJ = '/org/freedesktop/ModemManager1'
MAIN_IFACE = 'org.freedesktop.ModemManager1'
SYSTEM_BUS = True
IS_OBJECT_MANAGER = True

MODEM_IFACE = 'org.freedesktop.ModemManager1.Modem'
VOICE_IFACE = 'org.freedesktop.ModemManager1.Modem.Voice'
CALL_IFACE = 'org.freedesktop.ModemManager1.Call'
MODEM = MAIN_OBJ + '/Modem/0'

# MMCallState, MMCallStateReason, MMCallDirection
STATE_UNKNOWN, STATE_DIALING, STATE_RINGING_OUT, STATE_RINGING_IN, STATE_ACTIVE, STATE_HELD, \
    STATE_WAITING, STATE_TERMINATED = range(8)
REASON_UNKNOWN, REASON_OUTGOING_STARTED, REASON_INCOMING_NEW, REASON_ACCEPTED, REASON_TERMINATED = range(5)
DIRECTION_INCOMING, DIRECTION_OUTGOING = 1, 2

_calls = []
_counter = [0]


def _set_state(call, new, reason):
    old = call.Get(CALL_IFACE, 'State')
    call.UpdateProperties(CALL_IFACE, {'State': dbus.Int32(new), 'StateReason': dbus.Int32(reason)})
    call.EmitSignal(CALL_IFACE, 'StateChanged', 'iiu', [dbus.Int32(old), dbus.Int32(new), dbus.UInt32(reason)])


def _publish_calls():
    modem = dbusmock.get_object(MODEM)
    modem.UpdateProperties(VOICE_IFACE, {'Calls': dbus.Array(_calls, signature='o')})


def _new_call(number, direction, state, reason):
    path = f'{MAIN_OBJ}/Call/{_counter[0]}'
    _counter[0] += 1
    main = dbusmock.get_object(MAIN_OBJ)
    main.AddObject(path, CALL_IFACE, {
        'State': dbus.Int32(state),
        'StateReason': dbus.Int32(reason),
        'Direction': dbus.Int32(direction),
        'Number': dbus.String(number),
        'Multiparty': dbus.Boolean(False),
        'AudioPort': dbus.String(''),
        'AudioFormat': dbus.Dictionary({}, signature='sv'),
    }, [])
    call = dbusmock.get_object(path)
    call.AddMethods(CALL_IFACE, [
        ('Start', '', '', lambda self: _set_state(self, STATE_DIALING, REASON_OUTGOING_STARTED)),
        ('Accept', '', '', lambda self: _set_state(self, STATE_ACTIVE, REASON_ACCEPTED)),
        ('Hangup', '', '', lambda self: _set_state(self, STATE_TERMINATED, REASON_TERMINATED)),
        ('Deflect', 's', '', ''),
        ('JoinMultiparty', '', '', ''),
        ('LeaveMultiparty', '', '', ''),
        ('SendDtmf', 's', '', ''),
    ])
    _calls.append(dbus.ObjectPath(path))
    modem = dbusmock.get_object(MODEM)
    modem.EmitSignal(VOICE_IFACE, 'CallAdded', 'o', [dbus.ObjectPath(path)])
    _publish_calls()
    return path


def _create_call(_self, properties):
    return dbus.ObjectPath(_new_call(str(properties.get('number', '')), DIRECTION_OUTGOING, STATE_UNKNOWN,
                                     REASON_UNKNOWN))


def _delete_call(_self, path):
    if path not in _calls:
        raise dbus.exceptions.DBusException('no such call', name='org.freedesktop.ModemManager1.Error.Core.NotFound')
    _calls.remove(path)
    dbusmock.get_object(MAIN_OBJ).RemoveObject(path)
    dbusmock.get_object(MODEM).EmitSignal(VOICE_IFACE, 'CallDeleted', 'o', [path])
    _publish_calls()


def load(mock, _parameters):
    mock.AddProperty(MAIN_IFACE, 'Version', '1.20.4')
    mock.AddMethods(MAIN_IFACE, [('ScanDevices', '', '', ''), ('SetLogging', 's', '', '')])
    mock.AddObject(MODEM, MODEM_IFACE, {
        'Manufacturer': dbus.String('Mock'),
        'Model': dbus.String('Voice Modem'),
        'State': dbus.Int32(8),  # registered
        'OwnNumbers': dbus.Array(['040 1111111'], signature='s'),
    }, [])
    modem = dbusmock.get_object(MODEM)
    modem.AddProperties(VOICE_IFACE, {'Calls': dbus.Array([], signature='o'), 'EmergencyOnly': dbus.Boolean(False)})
    modem.AddMethods(VOICE_IFACE, [
        ('ListCalls', '', 'ao', lambda self: dbus.Array(_calls, signature='o')),
        ('CreateCall', 'a{sv}', 'o', _create_call),
        ('DeleteCall', 'o', '', _delete_call),
        ('HangupAll', '', '', lambda self: [_set_state(dbusmock.get_object(c), STATE_TERMINATED, REASON_TERMINATED)
                                            for c in list(_calls)] and None),
    ])


@dbus.service.method(MOCK_IFACE, in_signature='oi', out_signature='')
def SetCallState(_self, path, state):
    '''The network moves a call: answered (4), held (5), hung up by the other side (7).'''
    _set_state(dbusmock.get_object(path), int(state), REASON_ACCEPTED if state == STATE_ACTIVE else REASON_UNKNOWN)


@dbus.service.method(MOCK_IFACE, in_signature='s', out_signature='o')
def AddIncomingCall(_self, number):
    '''A call rings in.'''
    return dbus.ObjectPath(_new_call(number, DIRECTION_INCOMING, STATE_RINGING_IN, REASON_INCOMING_NEW))
