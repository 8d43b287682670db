<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>CommandLine</name>
    <message>
        <source>no batch named &quot;%1&quot; in the batch list</source>
        <translation>kein Stapel namens „%1“ in der Stapelliste</translation>
    </message>
    <message>
        <source>unrecognized option &apos;%1&apos;</source>
        <translation>unbekannte Option „%1“</translation>
    </message>
    <message>
        <source>option &apos;--%1&apos; doesn&apos;t allow an argument</source>
        <translation>Option „--%1“ erlaubt kein Argument</translation>
    </message>
    <message>
        <source>invalid option -- &apos;%1&apos;</source>
        <translation>ungültige Option -- „%1“</translation>
    </message>
    <message>
        <source>an empty argument names no batch</source>
        <translation>ein leeres Argument benennt keinen Stapel</translation>
    </message>
    <message>
        <source>%1 and %2 do not go together</source>
        <translation>%1 und %2 passen nicht zusammen</translation>
    </message>
    <message>
        <source>--remove goes with --shortcut or --autostart only</source>
        <translation>--remove geht nur zusammen mit --shortcut oder --autostart</translation>
    </message>
    <message>
        <source>--list takes no batch name</source>
        <translation>--list nimmt keinen Stapelnamen</translation>
    </message>
    <message>
        <source>%1 needs a batch name</source>
        <translation>%1 braucht einen Stapelnamen</translation>
    </message>
    <message>
        <source>Try &apos;quorvenex --help&apos; for more information.</source>
        <translation>„quorvenex --help“ gibt weitere Informationen.</translation>
    </message>
    <message>
        <source>quorvenex: cannot open a display; run a batch with: quorvenex NAME</source>
        <translation>quorvenex: keine Anzeige verfügbar; einen Stapel starten Sie mit: quorvenex NAME</translation>
    </message>
    <message>
        <source>--null goes with --list only</source>
        <translation>--null geht nur zusammen mit --list</translation>
    </message>
    <message>
        <source>write error: %1</source>
        <translation>Schreibfehler: %1</translation>
    </message>
    <message>
        <source>quorvenex: cannot open a display: Qt&apos;s platform plug-in &quot;%1&quot; is not installed (Debian package %2); run a batch with: quorvenex NAME</source>
        <translation>quorvenex: keine Anzeige verfügbar: Qts Plattform-Plug-in „%1“ ist nicht installiert (Debian-Paket %2); einen Stapel starten Sie mit: quorvenex NAME</translation>
    </message>
    <message>
        <source>quorvenex: cannot open a display: Qt&apos;s platform plug-in &quot;%1&quot; is not installed; run a batch with: quorvenex NAME</source>
        <translation>quorvenex: keine Anzeige verfügbar: Qts Plattform-Plug-in „%1“ ist nicht installiert; einen Stapel starten Sie mit: quorvenex NAME</translation>
    </message>
    <message>
        <source>Usage: quorvenex [NAME...]
       quorvenex --dry-run NAME...
       quorvenex --list [--null]
       quorvenex --shortcut NAME... [--remove]
       quorvenex --autostart NAME... [--remove]
Start every program of the batch NAME, the arguments joined with single spaces
(names compare without regard to case), without a window; without arguments,
open the main window.

  -n, --dry-run    print what the batch would start, one line a start, as a
                   shell reads it back, or why it could not; start and write
                   nothing
      --list       print the names of the batches, one a line, in list order;
                   a tab and [shortcut], [autostart] or [shortcut, autostart]
                   follow the name of a batch that has those entries
  -z, --null       with --list: end each name with a NUL, not a line feed
      --shortcut   put the batch in the desktop&apos;s menu: write its desktop entry
                   in the folder of shortcuts, below, and print its path
      --autostart  start the batch at every login: write its desktop entry in
                   the folder of autostart entries, below, and print its path
      --remove     with --shortcut or --autostart: remove the entry instead
  -h, --help       print this help and exit
      --version    print the version and exit
      --           end the options: all arguments after it are the name, also
                   those that start with &apos;-&apos;

Exit status:
  %1  every item was started, or there was nothing to start
  %2  an item could not be started, the settings could not be read, an entry
      not written or removed, or standard output not written
  %3  no batch of the list has that name, or the command line is wrong
  %4  the settings could not be written back

Settings file: %5
Shortcuts: %6
Autostart entries: %7
</source>
        <translation>Aufruf: quorvenex [NAME...]
        quorvenex --dry-run NAME...
        quorvenex --list [--null]
        quorvenex --shortcut NAME... [--remove]
        quorvenex --autostart NAME... [--remove]
Startet jedes Programm des Stapels NAME, ohne Fenster; die Argumente ergeben,
mit je einem Leerzeichen verbunden, den Namen (Groß- und Kleinschreibung zählt
dabei nicht). Ohne Argumente öffnet sich das Hauptfenster.

  -n, --dry-run    ausgeben, was der Stapel starten würde, eine Zeile je Start,
                   so wie eine Shell sie zurückliest, oder warum es nicht
                   ginge; nichts starten und nichts schreiben
      --list       die Namen der Stapel ausgeben, einen je Zeile, in der
                   Reihenfolge der Liste; hat ein Stapel solche Einträge, folgen
                   seinem Namen ein Tabulator und [shortcut], [autostart] oder
                   [shortcut, autostart]
  -z, --null       mit --list: jeden Namen mit NUL statt mit einem Zeilenvorschub
                   beenden
      --shortcut   den Stapel ins Menü der Arbeitsumgebung aufnehmen: seinen
                   Desktop-Eintrag in den Ordner der Verknüpfungen (unten)
                   schreiben und dessen Pfad ausgeben
      --autostart  den Stapel bei jeder Anmeldung starten: seinen
                   Desktop-Eintrag in den Ordner der Autostart-Einträge (unten)
                   schreiben und dessen Pfad ausgeben
      --remove     mit --shortcut oder --autostart: den Eintrag stattdessen
                   entfernen
  -h, --help       diese Hilfe ausgeben und beenden
      --version    die Version ausgeben und beenden
      --           beendet die Optionen: alle folgenden Argumente sind der Name,
                   auch solche, die mit „-“ beginnen

Rückgabewert:
  %1  jedes Programm wurde gestartet, oder es gab nichts zu starten
  %2  ein Programm konnte nicht gestartet, die Einstellungen nicht gelesen,
      ein Eintrag nicht geschrieben oder entfernt oder die Standardausgabe
      nicht geschrieben werden
  %3  kein Stapel der Liste hat diesen Namen, oder die Befehlszeile ist falsch
  %4  die Einstellungen konnten nicht zurückgeschrieben werden

Einstellungsdatei: %5
Verknüpfungen: %6
Autostart-Einträge: %7
</translation>
    </message>
</context>
<context>
    <name>DesktopEntries</name>
    <message>
        <source>The desktop entry %1 of %2 could not be removed:  %3.</source>
        <translation>Der Desktop-Eintrag %1 %2 konnte nicht entfernt werden:  %3.</translation>
    </message>
    <message>
        <source>cannot remove %1: %2</source>
        <translation>%1 kann nicht entfernt werden: %2</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>the batch &quot;%1&quot;</source>
        <translation>des Stapels „%1“</translation>
    </message>
    <message>
        <source>The desktop entry %1 could not be given the batch&apos;s new name &quot;%2&quot;:  %3.</source>
        <translation>Der Desktop-Eintrag %1 konnte nicht auf den neuen Namen des Stapels, „%2“, umgestellt werden:  %3.</translation>
    </message>
    <message>
        <source>the deleted batch &quot;%1&quot;</source>
        <translation>des gelöschten Stapels „%1“</translation>
    </message>
    <message>
        <source>the batch&apos;s name holds a control character, which a desktop entry cannot hold</source>
        <translation>der Name des Stapels enthält ein Steuerzeichen, das ein Desktop-Eintrag nicht aufnehmen kann</translation>
    </message>
    <message>
        <source>a link to nothing</source>
        <translation>ein Verweis ins Leere</translation>
    </message>
    <message>
        <source>cannot make the folder %1: %2</source>
        <translation>der Ordner %1 kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>desktop entries are not available</source>
        <translation>Desktop-Einträge sind nicht verfügbar</translation>
    </message>
</context>
<context>
    <name>FileChooser</name>
    <message>
        <source>Programs</source>
        <translation>Programme</translation>
    </message>
    <message>
        <source>All Files</source>
        <translation>Alle Dateien</translation>
    </message>
    <message>
        <source>Choose Item</source>
        <translation>Eintrag auswählen</translation>
    </message>
</context>
<context>
    <name>HelpViewer</name>
    <message>
        <source>The help viewer could not be started.</source>
        <translation>Die Hilfeanzeige konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>No help file was given.  The help viewer is started as: quorvenex-help FILE</source>
        <translation>Es wurde keine Hilfedatei angegeben.  Die Hilfeanzeige wird so gestartet: quorvenex-help DATEI</translation>
    </message>
</context>
<context>
    <name>Launch</name>
    <message>
        <source>the command line names no program</source>
        <translation>die Befehlszeile nennt kein Programm</translation>
    </message>
    <message>
        <source>%1: not a local file, and the program takes local files only (%f, %F)</source>
        <translation>%1: keine lokale Datei, und das Programm nimmt nur lokale Dateien an (%f, %F)</translation>
    </message>
    <message>
        <source>the desktop entry&apos;s Exec has an unknown field code %1</source>
        <translation>der Exec-Schlüssel des Desktop-Eintrags hat einen unbekannten Feldcode %1</translation>
    </message>
    <message>
        <source>the desktop entry&apos;s Exec has an unclosed quote</source>
        <translation>der Exec-Schlüssel des Desktop-Eintrags hat ein nicht geschlossenes Anführungszeichen</translation>
    </message>
    <message>
        <source>the desktop entry&apos;s Exec names no program</source>
        <translation>der Exec-Schlüssel des Desktop-Eintrags nennt kein Programm</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>keine reguläre Datei</translation>
    </message>
    <message>
        <source>larger than a desktop entry may be (1 MiB)</source>
        <translation>größer, als ein Desktop-Eintrag sein darf (1 MiB)</translation>
    </message>
    <message>
        <source>not a desktop entry (no [Desktop Entry] group)</source>
        <translation>kein Desktop-Eintrag (keine Gruppe [Desktop Entry])</translation>
    </message>
    <message>
        <source>the desktop entry has no Type</source>
        <translation>der Desktop-Eintrag hat keinen Type-Schlüssel</translation>
    </message>
    <message>
        <source>the desktop entry is of type &quot;%1&quot;, not an application</source>
        <translation>der Desktop-Eintrag ist vom Typ „%1“, keine Anwendung</translation>
    </message>
    <message>
        <source>the desktop entry is hidden (Hidden=true)</source>
        <translation>der Desktop-Eintrag ist verborgen (Hidden=true)</translation>
    </message>
    <message>
        <source>TryExec program &quot;%1&quot; not found</source>
        <translation>TryExec-Programm „%1“ nicht gefunden</translation>
    </message>
    <message>
        <source>the desktop entry has no Exec</source>
        <translation>der Desktop-Eintrag hat keinen Exec-Schlüssel</translation>
    </message>
    <message>
        <source>no terminal emulator found (%1) for Terminal=true</source>
        <translation>kein Terminalemulator (%1) für Terminal=true gefunden</translation>
    </message>
    <message>
        <source>(neither a program nor a script with a #! line)</source>
        <translation>(weder ein Programm noch ein Skript mit einer #!-Zeile)</translation>
    </message>
    <message>
        <source>%1 (working folder)</source>
        <translation>%1 (Arbeitsordner)</translation>
    </message>
    <message>
        <source>the command holds a NUL character</source>
        <translation>der Befehl enthält ein NUL-Zeichen</translation>
    </message>
    <message>
        <source>%1: a relative path names no program; write it in full, from /</source>
        <translation>%1: ein relativer Pfad nennt kein Programm; schreiben Sie ihn vollständig, ab /</translation>
    </message>
    <message>
        <source>%1: no such program in PATH</source>
        <translation>%1: kein solches Programm im PATH</translation>
    </message>
</context>
<context>
    <name>Notices</name>
    <message>
        <source>reason: %1</source>
        <translation>Grund: %1</translation>
    </message>
</context>
<context>
    <name>Runner</name>
    <message>
        <source>The file you specified (%1) was not found.  Check to make sure it exists, and try again.</source>
        <translation>Die angegebene Datei (%1) wurde nicht gefunden.  Prüfen Sie, ob sie vorhanden ist, und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Programs are not started from %1:  %2, so someone else could have chosen them.</source>
        <translation>Aus %1 werden keine Programme gestartet:  %2, also könnte jemand anderes sie ausgewählt haben.</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>its folder %1</source>
        <translation>ihr Ordner %1</translation>
    </message>
    <message>
        <source>it</source>
        <translation>sie</translation>
    </message>
    <message>
        <source>the file it links to, %1,</source>
        <translation>die Datei, auf die sie verweist, %1,</translation>
    </message>
    <message>
        <source>the folder of that file, %1,</source>
        <translation>der Ordner dieser Datei, %1,</translation>
    </message>
    <message>
        <source>belongs to another user</source>
        <translation>gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <source>can be changed by every user</source>
        <translation>kann von jedem Benutzer geändert werden</translation>
    </message>
    <message>
        <source>can be changed by other members of its group</source>
        <translation>kann von anderen Mitgliedern der zugehörigen Gruppe geändert werden</translation>
    </message>
    <message>
        <source>The file is locked by another program</source>
        <translation>Die Datei ist von einem anderen Programm gesperrt</translation>
    </message>
    <message>
        <source>The settings were saved to %1, but not made safe on the disk:  %2.  A system crash could still undo your changes.</source>
        <translation>Die Einstellungen wurden in %1 gespeichert, aber nicht sicher auf den Datenträger geschrieben:  %2.  Ein Systemabsturz könnte Ihre Änderungen noch rückgängig machen.</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1:  %2.  Your changes since the last save are kept and saved again at the next save or when the window closes.</source>
        <translation>Die Einstellungen konnten nicht in %1 gespeichert werden:  %2.  Ihre Änderungen seit dem letzten Speichern bleiben erhalten und werden beim nächsten Speichern oder beim Schließen des Fensters erneut gespeichert.</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1:  %2.  Your changes since the last save are lost.</source>
        <translation>Die Einstellungen konnten nicht in %1 gespeichert werden:  %2.  Ihre Änderungen seit dem letzten Speichern sind verloren.</translation>
    </message>
    <message>
        <source>It is not a regular file</source>
        <translation>Das ist keine reguläre Datei</translation>
    </message>
    <message>
        <source>has an access control list that cannot be read</source>
        <translation>hat eine Zugriffssteuerungsliste, die sich nicht lesen lässt</translation>
    </message>
    <message>
        <source>can be changed by another user through its access control list</source>
        <translation>kann über eine Zugriffssteuerungsliste von einem anderen Benutzer geändert werden</translation>
    </message>
    <message>
        <source>the folder %1 above it</source>
        <translation>der darüberliegende Ordner %1</translation>
    </message>
    <message>
        <source>%1 is not a regular file</source>
        <translation>%1 ist keine reguläre Datei</translation>
    </message>
    <message>
        <source>The settings could not be read from %1:  %2.  The file is left as it is: nothing is written to it while it cannot be read.</source>
        <translation>Die Einstellungen konnten nicht aus %1 gelesen werden:  %2.  Die Datei bleibt, wie sie ist: Solange sie nicht gelesen werden kann, wird nichts in sie geschrieben.</translation>
    </message>
</context>
<context>
    <name>quorvenex::EditDlg</name>
    <message>
        <source>Edit Batch</source>
        <translation>Stapel bearbeiten</translation>
    </message>
    <message>
        <source>This dialog lets you edit the current batch.  Click OK when you are finished.</source>
        <translation>In diesem Dialog bearbeiten Sie den aktuellen Stapel.  Klicken Sie auf OK, wenn Sie fertig sind.</translation>
    </message>
    <message>
        <source>Batch Item</source>
        <translation>Stapeleintrag</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>Hin&amp;zufügen</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Are you sure you want to remove this item?</source>
        <translation>Möchten Sie diesen Eintrag wirklich entfernen?</translation>
    </message>
    <message>
        <source>Remove Item</source>
        <translation>Eintrag entfernen</translation>
    </message>
</context>
<context>
    <name>quorvenex::HelpWindow</name>
    <message>
        <source>Quorvenex Help</source>
        <translation>Quorvenex-Hilfe</translation>
    </message>
    <message>
        <source>The help file %1 could not be read: %2.</source>
        <translation>Die Hilfedatei %1 konnte nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Navigation</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Vorwärts</translation>
    </message>
</context>
<context>
    <name>quorvenex::Quorvenex</name>
    <message>
        <source>Please choose a batch to load and click Run.  If you want to modify a batch, click Modify.</source>
        <translation>Wählen Sie einen Stapel aus und klicken Sie auf Ausführen.  Um einen Stapel zu ändern, klicken Sie auf Ändern.</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this batch?</source>
        <translation>Möchten Sie diesen Stapel wirklich löschen?</translation>
    </message>
    <message>
        <source>Delete Batch</source>
        <translation>Stapel löschen</translation>
    </message>
    <message>
        <source>Choose another name.  PROGRAM is an invalid name.</source>
        <translation>Wählen Sie einen anderen Namen.  PROGRAM ist als Name nicht zulässig.</translation>
    </message>
    <message>
        <source>The list is full: it holds at most %1 batches.  Delete a batch to make room.</source>
        <translation>Die Liste ist voll: Sie fasst höchstens %1 Stapel.  Löschen Sie einen Stapel, um Platz zu schaffen.</translation>
    </message>
    <message>
        <source>Batch Name</source>
        <translation>Stapelname</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Ausführen</translation>
    </message>
    <message>
        <source>&amp;Modify</source>
        <translation>Ä&amp;ndern</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>N&amp;eu</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Minimize on run</source>
        <translation>Beim Ausführen &amp;minimieren</translation>
    </message>
</context>
</TS>
