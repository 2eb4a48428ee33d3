#!/usr/bin/env python3
"""The built meter against real baresip softphones on 127.0.0.1.

    softphone_test.py PROGRAM anruf     one call, dialled by A, answered and hung up by B
    softphone_test.py PROGRAM neustart  A (the meter's softphone) restarted during a call
    softphone_test.py PROGRAM muell     a control socket of the test's own that sends
                                        garbage, then a 1 MB netstring, then a call

The meter follows A's control socket (ctrl_tcp); the test speaks to B through B's own.
Audio goes through aubridge with the g711 codecs, so no sound device is needed. Every
wait is bounded; ports are the ones the system hands out. Exit 77: baresip is missing.
"""
import json
import os
import select
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time

UEBERSPRINGEN = 77
MODULE = "/usr/lib/baresip/modules"


def fehler(text):
    print("FAIL:", text)
    sys.exit(1)


def netstring(obj):
    b = json.dumps(obj).encode()
    return str(len(b)).encode() + b":" + b + b","


def freier_port(udp_auch=False, folgender=False):
    """A port free for TCP (and UDP, and the next one for baresip's TLS, when asked)."""
    for _ in range(50):
        s = socket.socket()
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
        andere = []
        try:
            if udp_auch:
                u = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
                u.bind(("127.0.0.1", port))
                andere.append(u)
            if folgender:
                t = socket.socket()
                t.bind(("127.0.0.1", port + 1))
                andere.append(t)
        except OSError:
            continue
        finally:
            for a in andere:
                a.close()
            s.close()
        return port
    fehler("no free port")


class Steuerung:
    """A client of baresip's ctrl_tcp: netstrings of JSON both ways."""

    def __init__(self, port, frist=10):
        ende = time.time() + frist
        while True:
            try:
                self.s = socket.create_connection(("127.0.0.1", port), timeout=1)
                break
            except OSError:
                if time.time() > ende:
                    fehler(f"no control socket on port {port}")
                time.sleep(0.1)
        self.puffer = b""

    def befehl(self, name, params=None):
        obj = {"command": name, "token": name}
        if params:
            obj["params"] = params
        self.s.sendall(netstring(obj))

    def warten(self, typ, frist):
        """The next event of this type, within frist seconds."""
        ende = time.time() + frist
        while time.time() < ende:
            while b":" in self.puffer:
                laenge, rest = self.puffer.split(b":", 1)
                n = int(laenge)
                if len(rest) < n + 1:
                    break
                nachricht = json.loads(rest[:n])
                self.puffer = rest[n + 1:]
                if nachricht.get("type") == typ:
                    return nachricht
            r, _, _ = select.select([self.s], [], [], 0.2)
            if r:
                daten = self.s.recv(65536)
                if not daten:
                    fehler(f"control socket closed while waiting for {typ}")
                self.puffer += daten
        fehler(f"no {typ} within {frist} s")


class Lauf:
    def __init__(self, programm):
        self.programm = programm
        self.ordner = tempfile.mkdtemp(prefix="kostometer-softphone-")
        self.prozesse = []
        for teil in ("config", "run", "daten", "data"):
            os.makedirs(os.path.join(self.ordner, teil), mode=0o700)

    def softphone(self, name, nutzer, sipport, steuerport, waehlen=None):
        ordner = os.path.join(self.ordner, name)
        os.makedirs(ordner, exist_ok=True)
        with open(os.path.join(ordner, "config"), "w") as f:
            f.write(f"""poll_method epoll
sip_listen 127.0.0.1:{sipport}
audio_player aubridge,{name}
audio_source aubridge,{name}
audio_alert aubridge,{name}
module_path {MODULE}
module g711.so
module aubridge.so
module_app account.so
module_app menu.so
module_app ctrl_tcp.so
ctrl_tcp_listen 127.0.0.1:{steuerport}
""")
        with open(os.path.join(ordner, "accounts"), "w") as f:
            f.write(f"<sip:{nutzer}@127.0.0.1:{sipport}>;regint=0\n")
        aufruf = ["baresip", "-f", ordner]
        if waehlen:
            aufruf += ["-e", "/dial " + waehlen]
        log = open(os.path.join(ordner, "log"), "ab")
        p = subprocess.Popen(aufruf, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        self.prozesse.append(p)
        return p

    def telefonbuch(self):
        """One entry, 030 1234567 "Oma", whose own tariff no cell of the grid has: 0.42 DM
        for the first minute, every day."""
        def text(t):
            b = t.encode("cp1252")
            return bytes([len(b)]) + b + bytes(80 - len(b))
        slots = [struct.pack("<Biiiii", 0, 0, 0, 0, 0, 0)] * 8
        slots += [struct.pack("<Biiiii", fw, 0, 86399, 6000, 4200, 1200) for fw in (0, 1)]
        eintrag = text("030 1234567") + text("Oma") + b"".join(slots)
        assert len(eintrag) == 372
        with open(os.path.join(self.ordner, "daten", "kostometer.CST"), "wb") as f:
            f.write(struct.pack("<iH", 2000, 1) + eintrag)

    def meter(self, steuerport):
        self.telefonbuch()
        with open(os.path.join(self.ordner, "config", "WIN.INI"), "wb") as f:
            f.write(("[Fenwo Kostometer]\r\nProtokoll=1\r\n\u00dcberwachung=1\r\nAnrufquelle=baresip\r\n"
                     f"Softphone=127.0.0.1:{steuerport}\r\n").encode("cp1252"))
        self.umgebung = umgebung = dict(os.environ, XDG_CONFIG_HOME=os.path.join(self.ordner, "config"),
                        XDG_RUNTIME_DIR=os.path.join(self.ordner, "run"),
                        XDG_DATA_HOME=os.path.join(self.ordner, "data"), HOME=self.ordner,
                        QT_QPA_PLATFORM="offscreen")
        self.meterlog = os.path.join(self.ordner, "meter.log")
        log = open(self.meterlog, "wb")
        self.meterprozess = subprocess.Popen(
            [self.programm, "--datenordner", os.path.join(self.ordner, "daten")],
            env=umgebung, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        self.prozesse.append(self.meterprozess)

    def meterverbunden(self, steuerport, frist=15):
        """Waits until the meter holds a TCP connection to the port (ctrl_tcp takes one
        client at a time)."""
        ende = time.time() + frist
        while time.time() < ende:
            if self.meterprozess.poll() is not None:
                fehler("the meter ended:\n" + self.meterausgabe())
            with open("/proc/net/tcp") as f:
                for zeile in f.readlines()[1:]:
                    felder = zeile.split()
                    if int(felder[2].split(":")[1], 16) == steuerport and felder[3] == "01":
                        return
            time.sleep(0.1)
        fehler(f"the meter did not connect to port {steuerport}:\n" + self.meterausgabe())

    def warte_auf_status(self, text, frist):
        """Asks the running meter (kostometer --status) until its answer holds text."""
        ende = time.time() + frist
        antwort = ""
        while time.time() < ende:
            antwort = subprocess.run([self.programm, "--status"], env=self.umgebung, capture_output=True,
                                     timeout=10).stdout.decode("utf-8", "replace")
            if text in antwort:
                return
            time.sleep(0.2)
        fehler(f"the meter's status is not {text} within {frist} s: {antwort}\n" + self.meterausgabe())

    def meterausgabe(self):
        with open(self.meterlog, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def protokoll(self):
        """The entries of the month files the meter wrote (Windows-1252), without headings."""
        zeilen = []
        ordner = os.path.join(self.ordner, "daten")
        for name in sorted(os.listdir(ordner)):
            if name.endswith(".CST"):
                continue
            with open(os.path.join(ordner, name), "rb") as f:
                zeilen += f.read().decode("cp1252").split("\r\n")[1:]
        return [z for z in zeilen if z]

    def warte_auf_protokoll(self, anzahl, frist=10):
        ende = time.time() + frist
        while time.time() < ende:
            if len(self.protokoll()) >= anzahl:
                return self.protokoll()
            time.sleep(0.1)
        fehler(f"not {anzahl} log entries within {frist} s: {self.protokoll()}\n" + self.meterausgabe())

    def ende(self):
        if getattr(self, "meterprozess", None) and self.meterprozess.poll() is None:
            self.meterprozess.send_signal(signal.SIGTERM)
            try:
                self.meterprozess.wait(10)
            except subprocess.TimeoutExpired:
                pass
        for p in self.prozesse:
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        if getattr(self, "meterlog", None):
            print("the meter said:\n" + self.meterausgabe())
        shutil.rmtree(self.ordner, ignore_errors=True)


def dauer(zeile):
    """The duration column of a log entry in seconds."""
    h, m, s = zeile[33:41].split(":")
    return int(h) * 3600 + int(m) * 60 + int(s)


def pruefe_eintrag(zeile, sekunden):
    print("logged:", zeile)
    if abs(dauer(zeile) - sekunden) > 1:
        fehler(f"a call of about {sekunden} s logged as {zeile[33:41]}")
    if not zeile.endswith("   MODEM  Oma (030 1234567)"):
        fehler("not logged with the MODEM mark and the entry of 030 1234567: " + zeile)
    if zeile[43:47] != "0.42":
        fehler("not charged by the entry's tariff (0.42 for the first minute): " + zeile[43:47])


def anrufen(lauf, b, sekunden, ap, frist=15):
    """B answers the ringing call once the meter follows A, and hangs up after sekunden."""
    b.warten("CALL_INCOMING", frist)
    lauf.meterverbunden(ap)
    time.sleep(0.5)  # the meter has its answers to callstat and listcalls: no call yet
    b.befehl("accept")
    b.warten("CALL_ESTABLISHED", 10)
    time.sleep(sekunden)
    b.befehl("hangup")
    b.warten("CALL_CLOSED", 10)


def szenario_anruf(lauf):
    bp, bs, ap, asip = freier_port(), freier_port(True, True), freier_port(), freier_port(True, True)
    lauf.softphone("b", "0301234567", bs, bp)
    b = Steuerung(bp)
    lauf.softphone("a", "0401111111", asip, ap, f"sip:0301234567@127.0.0.1:{bs}")
    lauf.meter(ap)
    anrufen(lauf, b, 4, ap)
    zeilen = lauf.warte_auf_protokoll(1)
    if len(zeilen) != 1:
        fehler(f"one call, {len(zeilen)} log entries: {zeilen}")
    pruefe_eintrag(zeilen[0], 4)


def szenario_neustart(lauf):
    bp, bs, ap, asip = freier_port(), freier_port(True, True), freier_port(), freier_port(True, True)
    lauf.softphone("b", "0301234567", bs, bp)
    b = Steuerung(bp)
    ziel = f"sip:0301234567@127.0.0.1:{bs}"
    a = lauf.softphone("a", "0401111111", asip, ap, ziel)
    lauf.meter(ap)
    b.warten("CALL_INCOMING", 15)
    lauf.meterverbunden(ap)
    time.sleep(0.5)
    b.befehl("accept")
    b.warten("CALL_ESTABLISHED", 10)
    time.sleep(2)
    # The softphone goes down in the middle of the call; its call ends with it.
    a.kill()
    a.wait(5)
    zeilen = lauf.warte_auf_protokoll(1)
    pruefe_eintrag(zeilen[0], 2)
    b.befehl("hangup")
    time.sleep(2.5)  # down for a while: the meter tries again meanwhile
    lauf.softphone("a", "0401111111", asip, ap, ziel)
    anrufen(lauf, b, 3, ap)
    zeilen = lauf.warte_auf_protokoll(2)
    if len(zeilen) != 2:
        fehler(f"two calls, {len(zeilen)} log entries: {zeilen}")
    pruefe_eintrag(zeilen[1], 3)
    ausgabe = lauf.meterausgabe()
    gemeldet = ausgabe.count("Die Verbindung zu Softphone (baresip)")
    if gemeldet != 1:
        fehler(f"the lost connection told {gemeldet} times, not once:\n{ausgabe}")


def szenario_muell(lauf):
    lauscher = socket.socket()
    lauscher.bind(("127.0.0.1", 0))
    lauscher.listen(4)
    port = lauscher.getsockname()[1]
    lauscher.settimeout(15)
    lauf.meter(port)
    # Something that is no ctrl_tcp: the meter drops it and comes back later, at a bounded pace.
    erster, _ = lauscher.accept()
    erster.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n" + bytes(range(256)))
    erster.settimeout(10)
    while erster.recv(4096):
        pass  # its requests, then the close
    begonnen = time.time()
    zweiter, _ = lauscher.accept()
    pause = time.time() - begonnen
    if pause < 0.5:
        fehler(f"reconnected after {pause:.2f} s: no pause after garbage")
    # A netstring of 1 MB, refused as it comes, then a call as ctrl_tcp reports it.
    zweiter.sendall(b"1048576:" + b"x" * 1048576 + b",")
    ereignis = {"event": True, "class": "call", "direction": "outgoing", "id": "e1",
                "peeruri": "sip:+49301234567@127.0.0.1:5062"}
    zweiter.sendall(netstring(dict(ereignis, type="CALL_ESTABLISHED")))
    # The 1 MB is read at a bounded rate, then the call after it begins.
    lauf.warte_auf_status("Gespr\u00e4ch l\u00e4uft", 15)
    time.sleep(2)
    zweiter.sendall(netstring(dict(ereignis, type="CALL_CLOSED")))
    zeilen = lauf.warte_auf_protokoll(1)
    pruefe_eintrag(zeilen[0], 2)
    ausgabe = lauf.meterausgabe()
    if ausgabe.count("Softphone (baresip)") != 1 or "fehlerhafte Daten" not in ausgabe:
        fehler("the garbage not told once:\n" + ausgabe)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    if sys.argv[2] != "muell" and (subprocess.call(["sh", "-c", "command -v baresip"], stdout=subprocess.DEVNULL) != 0
                                  or not os.path.exists(os.path.join(MODULE, "ctrl_tcp.so"))):
        print("SKIP: baresip with ctrl_tcp is not installed (package baresip-core)")
        return UEBERSPRINGEN
    lauf = Lauf(sys.argv[1])
    try:
        {"anruf": szenario_anruf, "neustart": szenario_neustart, "muell": szenario_muell}[sys.argv[2]](lauf)
    finally:
        lauf.ende()
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
