<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>Orvanel
for 
7316 RZ5 Ethernet CPU Remote IO</source>
        <translation>Orvanel
für 
7316 RZ5 Ethernet CPU Remote IO</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>About 7316 - RZ5 Ethernet CPU - Orvanel</source>
        <translation>Über 7316 - RZ5 Ethernet CPU - Orvanel</translation>
    </message>
</context>
<context>
    <name>CAnnotationsFeature</name>
    <message>
        <source>A note for this event (Enter keeps it)</source>
        <translation>Eine Notiz zu diesem Ereignis (Eingabe behält sie)</translation>
    </message>
    <message>
        <source>No&amp;te:</source>
        <translation>Not&amp;iz:</translation>
    </message>
    <message>
        <source>The bookmarks and notes could not be read: %1</source>
        <translation>Die Lesezeichen und Notizen konnten nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>No bookmark, note or acknowledgement</source>
        <translation>Kein Lesezeichen, keine Notiz, keine Quittierung</translation>
    </message>
    <message>
        <source>No rows selected to bookmark</source>
        <translation>Keine Zeilen für ein Lesezeichen ausgewählt</translation>
    </message>
    <message>
        <source>No bookmarked events in the list</source>
        <translation>Keine Ereignisse mit Lesezeichen in der Liste</translation>
    </message>
    <message>
        <source>Bookmarks: went on from the top</source>
        <translation>Lesezeichen: von oben weiter</translation>
    </message>
    <message>
        <source>Bookmarks: went on from the bottom</source>
        <translation>Lesezeichen: von unten weiter</translation>
    </message>
    <message>
        <source>No acknowledged Fatal or Error event selected</source>
        <translation>Kein quittiertes Fatal- oder Error-Ereignis ausgewählt</translation>
    </message>
    <message>
        <source>No unacknowledged Fatal or Error event selected</source>
        <translation>Kein unquittiertes Fatal- oder Error-Ereignis ausgewählt</translation>
    </message>
    <message>
        <source>No row to write a note for</source>
        <translation>Keine Zeile, zu der eine Notiz geschrieben werden kann</translation>
    </message>
    <message>
        <source>Acknowledgements withdrawn: %1</source>
        <translation>Quittierungen zurückgenommen: %1</translation>
    </message>
    <message>
        <source>Events acknowledged: %1</source>
        <translation>Ereignisse quittiert: %1</translation>
    </message>
    <message>
        <source>; selected events neither Fatal nor Error: %1</source>
        <translation>; ausgewählte Ereignisse weder Fatal noch Error: %1</translation>
    </message>
</context>
<context>
    <name>CArchiveBrowser</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>The archive is being read; it is listed once it is read</source>
        <translation>Das Archiv wird gelesen; es wird aufgelistet, sobald es gelesen ist</translation>
    </message>
    <message>
        <source>The archive&apos;s read was cancelled</source>
        <translation>Das Lesen des Archivs wurde abgebrochen</translation>
    </message>
    <message>
        <source>Reading the archive: %1 of %2 events</source>
        <translation>Archiv wird gelesen: %1 von %2 Ereignissen</translation>
    </message>
    <message>
        <source>Reading the archive: %1 events</source>
        <translation>Archiv wird gelesen: %1 Ereignisse</translation>
    </message>
    <message>
        <source>This describes one station&apos;s event file; several stations are listed. Export them as JSON Lines, TSV or a spreadsheet CSV (with a Station field), or open one station.</source>
        <translation>Dies beschreibt die Ereignisdatei einer Station; es sind mehrere Stationen aufgelistet. Exportieren Sie sie als JSON Lines, TSV oder Tabellenkalkulations-CSV (mit einem Feld Station), oder öffnen Sie eine Station.</translation>
    </message>
    <message>
        <source>Events may be missing: %1 after %2, before %3</source>
        <translation>Ereignisse können fehlen: %1 nach %2, vor %3</translation>
    </message>
</context>
<context>
    <name>CArchiveOpenDlg</name>
    <message>
        <source>&amp;All stations</source>
        <translation>&amp;Alle Stationen</translation>
    </message>
    <message>
        <source>7316 - RZ5 Ethernet CPU - Open Archive</source>
        <translation>7316 - RZ5 Ethernet CPU - Archiv öffnen</translation>
    </message>
    <message>
        <source>A&amp;rchive:</source>
        <translation>A&amp;rchiv:</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>&amp;Durchsuchen...</translation>
    </message>
    <message>
        <source>&amp;List Stations</source>
        <translation>Stationen auf&amp;listen</translation>
    </message>
    <message>
        <source>An SQLite file, or a postgresql:// address: its password from PGPASSWORD or ~/.pgpass, or asked for.</source>
        <translation>Eine SQLite-Datei oder eine postgresql://-Adresse: ihr Passwort aus PGPASSWORD oder ~/.pgpass, oder es wird erfragt.</translation>
    </message>
    <message>
        <source>Station</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>Ereignisse</translation>
    </message>
    <message>
        <source>Open gaps</source>
        <translation>Offene Lücken</translation>
    </message>
    <message>
        <source>Last added</source>
        <translation>Zuletzt hinzugefügt</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>Reading the stations of %1...</source>
        <translation>Die Stationen von %1 werden gelesen...</translation>
    </message>
    <message>
        <source>The archive holds no station yet.</source>
        <translation>Das Archiv enthält noch keine Station.</translation>
    </message>
    <message>
        <source>Stations: %1</source>
        <translation>Stationen: %1</translation>
    </message>
</context>
<context>
    <name>CDesktopHelpViewer</name>
    <message>
        <source>7316 - RZ5 Ethernet CPU - Help</source>
        <translation>7316 - RZ5 Ethernet CPU - Hilfe</translation>
    </message>
</context>
<context>
    <name>CDetailsPane</name>
    <message>
        <source>Counter</source>
        <translation>Zähler</translation>
    </message>
    <message>
        <source>Time stamp</source>
        <translation>Zeitstempel</translation>
    </message>
    <message>
        <source>Task</source>
        <translation>Task</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Priority</source>
        <translation>Priorität</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>Ereignis</translation>
    </message>
    <message>
        <source>Cause</source>
        <translation>Ursache</translation>
    </message>
    <message>
        <source>Remedy</source>
        <translation>Abhilfe</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Wiederholung</translation>
    </message>
    <message>
        <source>Additional info</source>
        <translation>Zusatzinformation</translation>
    </message>
    <message>
        <source>The details of the current row show here.</source>
        <translation>Hier stehen die Einzelheiten der aktuellen Zeile.</translation>
    </message>
</context>
<context>
    <name>CDiagSetting</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Seperators</source>
        <translation>Trennzeichen</translation>
    </message>
    <message>
        <source>&amp;CSV File</source>
        <translation>&amp;CSV-Datei</translation>
    </message>
    <message>
        <source>&amp;ASCII File</source>
        <translation>&amp;ASCII-Datei</translation>
    </message>
    <message>
        <source>FTP &amp;Password</source>
        <translation>FTP-&amp;Passwort</translation>
    </message>
    <message>
        <source>7316 - RZ5 Ethernet CPU - Setting</source>
        <translation>7316 - RZ5 Ethernet CPU - Einstellungen</translation>
    </message>
</context>
<context>
    <name>CDlgProgress</name>
    <message>
        <source>Access data</source>
        <translation>Zugriff</translation>
    </message>
    <message>
        <source>Db size</source>
        <translation>DB-Größe</translation>
    </message>
    <message>
        <source>Records</source>
        <translation>Sätze</translation>
    </message>
    <message>
        <source>Format data</source>
        <translation>Aufbereiten</translation>
    </message>
    <message>
        <source>7316 - RZ5 Ethernet CPU - Progress</source>
        <translation>7316 - RZ5 Ethernet CPU - Fortschritt</translation>
    </message>
</context>
<context>
    <name>CEventListModel</name>
    <message>
        <source>Consecutive number recorded events.
The oldest message is at the bottom starting with the value 1.</source>
        <translation>Laufende Nummer der aufgezeichneten Ereignisse.
Die älteste Meldung steht unten und beginnt mit dem Wert 1.</translation>
    </message>
    <message>
        <source>Date.
Format: YYYY/MM/DD</source>
        <translation>Datum.
Format: JJJJ/MM/TT</translation>
    </message>
    <message>
        <source>Time.
Format: HH:MM:SS</source>
        <translation>Uhrzeit.
Format: HH:MM:SS</translation>
    </message>
    <message>
        <source>Millisecond fraction of timestamp.</source>
        <translation>Millisekundenanteil des Zeitstempels.</translation>
    </message>
    <message>
        <source>Microsecond fraction of timestamp.
Accuracy is 20 µs.</source>
        <translation>Mikrosekundenanteil des Zeitstempels.
Die Genauigkeit beträgt 20 µs.</translation>
    </message>
    <message>
        <source>ID code of task.</source>
        <translation>Kennung der Task.</translation>
    </message>
    <message>
        <source>Taskname.</source>
        <translation>Name der Task.</translation>
    </message>
    <message>
        <source>Additional address information for the event.
For example CPU, module or slot address.</source>
        <translation>Adressangabe zum Ereignis.
Zum Beispiel CPU-, Baugruppen- oder Steckplatzadresse.</translation>
    </message>
    <message>
        <source>Message priority level. There are different prioirity levels:
  -Detail
  -Info
  -Warning
  -Error
  -Fatal Error</source>
        <translation>Priorität der Meldung. Es gibt mehrere Prioritäten:
  -Detail
  -Info
  -Warnung
  -Fehler
  -Fataler Fehler</translation>
    </message>
    <message>
        <source>Dezimal coded event.</source>
        <translation>Ereignis als Code.</translation>
    </message>
    <message>
        <source>Event description.</source>
        <translation>Beschreibung des Ereignisses.</translation>
    </message>
    <message>
        <source>Counter of repeated messages. A number shows how many times this message has occured.
Counting will stop if two different messages occur.</source>
        <translation>Zähler wiederholter Meldungen. Die Zahl gibt an, wie oft diese Meldung aufgetreten ist.
Die Zählung endet, sobald eine andere Meldung auftritt.</translation>
    </message>
    <message>
        <source>Additional information. Can be formatted as hex code or as a visible string.</source>
        <translation>Zusatzinformation. Als Hex-Code oder als lesbarer Text dargestellt.</translation>
    </message>
    <message>
        <source>Cntr</source>
        <translation>Zähl</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>µs</source>
        <translation>µs</translation>
    </message>
    <message>
        <source>Id</source>
        <translation>Id</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Adr</source>
        <translation>Adr</translation>
    </message>
    <message>
        <source>Prio</source>
        <translation>Prio</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Rep</source>
        <translation>Wdh</translation>
    </message>
    <message>
        <source>AddInfo</source>
        <translation>Zusatz</translation>
    </message>
</context>
<context>
    <name>CEventStatusBar</name>
    <message>
        <source>The rows highlighted as new: events that arrived since the load before of the same source, or that the file compared with does not hold.
The info list&apos;s &quot;new&quot; counts the rows the last refresh listed more than the refresh before, whatever its filter.</source>
        <translation>Die als neu hervorgehobenen Zeilen: Ereignisse, die seit dem vorigen Laden derselben Quelle hinzugekommen sind oder die die verglichene Datei nicht enthält.
Das „new“ der Infoliste zählt die Zeilen, die die letzte Aktualisierung mehr gelistet hat als die davor, unter welchem Filter auch immer.</translation>
    </message>
    <message>
        <source>No events loaded</source>
        <translation>Keine Ereignisse geladen</translation>
    </message>
    <message>
        <source>%1 of %2 events shown</source>
        <translation>%1 von %2 Ereignissen angezeigt</translation>
    </message>
    <message>
        <source>Fatal %1  Error %2  Warn %3</source>
        <translation>Fatal %1  Error %2  Warn %3</translation>
    </message>
    <message>
        <source>1 row selected</source>
        <translation>1 Zeile ausgewählt</translation>
    </message>
    <message>
        <source>%1 rows selected</source>
        <translation>%1 Zeilen ausgewählt</translation>
    </message>
    <message>
        <source>1 row marked new</source>
        <translation>1 Zeile als neu markiert</translation>
    </message>
    <message>
        <source>%1 rows marked new</source>
        <translation>%1 Zeilen als neu markiert</translation>
    </message>
</context>
<context>
    <name>CFileComparison</name>
    <message>
        <source>%1 vanished</source>
        <translation>%1 verschwunden</translation>
    </message>
    <message>
        <source>Since %1: %2 new, %3</source>
        <translation>Seit %1: %2 neu, %3</translation>
    </message>
    <message>
        <source> (a file of another station or station file: %1)</source>
        <translation> (eine Datei einer anderen Station oder Stationsdatei: %1)</translation>
    </message>
    <message>
        <source>Compared with %1: the events the filter shows; the new ones are marked in the list</source>
        <translation>Verglichen mit %1: die Ereignisse, die der Filter zeigt; die neuen sind in der Liste markiert</translation>
    </message>
    <message>
        <source>
That file is of another station or station file: %1.</source>
        <translation>
Diese Datei gehört zu einer anderen Station oder Stationsdatei: %1.</translation>
    </message>
    <message>
        <source>%1 events of %2 are no longer in the loaded history (overwritten by the station&apos;s ring, or cleared); %3 are new since, marked in the list. Both count the events the filter shows.</source>
        <translation>%1 Ereignisse aus %2 sind nicht mehr in der geladenen Historie (vom Ringspeicher der Station überschrieben oder gelöscht); %3 sind seitdem neu und in der Liste markiert. Beide Zahlen zählen die Ereignisse, die der Filter zeigt.</translation>
    </message>
</context>
<context>
    <name>CFilterPanel</name>
    <message>
        <source>Cpu</source>
        <translation>CPU</translation>
    </message>
    <message>
        <source>Module</source>
        <translation>Baugruppe</translation>
    </message>
    <message>
        <source>Signal</source>
        <translation>Signal</translation>
    </message>
    <message>
        <source>Ethernet</source>
        <translation>Ethernet</translation>
    </message>
    <message>
        <source>System</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Cpu own</source>
        <translation>Eigene CPU</translation>
    </message>
    <message>
        <source>Cpu other</source>
        <translation>Andere CPU</translation>
    </message>
    <message>
        <source>&lt;&lt; all &gt;&gt;</source>
        <translation>&lt;&lt; alle &gt;&gt;</translation>
    </message>
    <message>
        <source>&lt;&lt; select &gt;&gt;</source>
        <translation>&lt;&lt; auswählen &gt;&gt;</translation>
    </message>
    <message>
        <source>&lt;&lt; no option &gt;&gt;</source>
        <translation>&lt;&lt; keine Auswahl &gt;&gt;</translation>
    </message>
    <message>
        <source>&lt;&lt; not available &gt;&gt;</source>
        <translation>&lt;&lt; nicht vorhanden &gt;&gt;</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keiner</translation>
    </message>
    <message>
        <source>Module %1</source>
        <translation>Baugruppe %1</translation>
    </message>
    <message>
        <source>Signal %1</source>
        <translation>Signal %1</translation>
    </message>
    <message>
        <source>SubSig %1</source>
        <translation>Untersignal %1</translation>
    </message>
</context>
<context>
    <name>CFindBar</name>
    <message>
        <source>&amp;Match case</source>
        <translation>&amp;Groß-/Kleinschreibung</translation>
    </message>
    <message>
        <source>&amp;Regex</source>
        <translation>Rege&amp;x</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Show o&amp;nly matches</source>
        <translation>Nur &amp;Treffer zeigen</translation>
    </message>
    <message>
        <source>Find in the shown columns</source>
        <translation>In den angezeigten Spalten suchen</translation>
    </message>
    <message>
        <source>Previous match (Shift+Enter, Shift+F3)</source>
        <translation>Voriger Treffer (Umschalt+Eingabe, Umschalt+F3)</translation>
    </message>
    <message>
        <source>Next match (Enter, F3)</source>
        <translation>Nächster Treffer (Eingabe, F3)</translation>
    </message>
    <message>
        <source>The pattern is a regular expression (RE2 syntax)</source>
        <translation>Das Muster ist ein regulärer Ausdruck (RE2-Syntax)</translation>
    </message>
    <message>
        <source>Upper and lower case letters differ</source>
        <translation>Groß- und Kleinbuchstaben unterscheiden</translation>
    </message>
    <message>
        <source>List only the events that match, under the filter</source>
        <translation>Nur die passenden Ereignisse listen, unter dem Filter</translation>
    </message>
    <message>
        <source>Close the find bar (Escape)</source>
        <translation>Suchleiste schließen (Esc)</translation>
    </message>
</context>
<context>
    <name>CFindController</name>
    <message>
        <source>Filtering…</source>
        <translation>Filtern…</translation>
    </message>
    <message>
        <source>Searching…</source>
        <translation>Suchen…</translation>
    </message>
    <message>
        <source>Passed the oldest row: continued from the newest</source>
        <translation>Älteste Zeile überschritten: weiter ab der neuesten</translation>
    </message>
    <message>
        <source>Passed the newest row: continued from the oldest</source>
        <translation>Neueste Zeile überschritten: weiter ab der ältesten</translation>
    </message>
    <message>
        <source>No matches</source>
        <translation>Keine Treffer</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>1 match</source>
        <translation>1 Treffer</translation>
    </message>
    <message>
        <source>%1 matches</source>
        <translation>%1 Treffer</translation>
    </message>
</context>
<context>
    <name>CGoToTimeDlg</name>
    <message>
        <source>7316 - RZ5 Ethernet CPU - Go to Time</source>
        <translation>7316 - RZ5 Ethernet CPU - Zu Zeit springen</translation>
    </message>
    <message>
        <source>&amp;Station time (YYYY/MM/DD HH:MM:SS, parts of it, or -10min back from the newest event):</source>
        <translation>&amp;Stationszeit (JJJJ/MM/TT HH:MM:SS, ein Teil davon, oder -10min zurück vom neuesten Ereignis):</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a time.</source>
        <translation>„%1“ ist keine Zeitangabe.</translation>
    </message>
</context>
<context>
    <name>CLanguageMenu</name>
    <message>
        <source>The language changes at the next start</source>
        <translation>Die Sprache wechselt beim nächsten Start</translation>
    </message>
</context>
<context>
    <name>COpenCpu</name>
    <message>
        <source>Complete event history from RAM.
&lt;&lt;E:\AllEventRam_ar.bin&gt;</source>
        <translation>Vollständige Ereignishistorie aus dem RAM.
&lt;&lt;E:\AllEventRam_ar.bin&gt;</translation>
    </message>
    <message>
        <source>Cpu events from RAM.
&lt;&lt;E:\CpuEventRam_cr.bin&gt;</source>
        <translation>CPU-Ereignisse aus dem RAM.
&lt;&lt;E:\CpuEventRam_cr.bin&gt;</translation>
    </message>
    <message>
        <source>Socket events from RAM.
&lt;&lt;E:\SocEventRam_sr.bin&gt;</source>
        <translation>Socket-Ereignisse aus dem RAM.
&lt;&lt;E:\SocEventRam_sr.bin&gt;</translation>
    </message>
    <message>
        <source>Cpu events from Flash.
&lt;&lt;A:\CpuEventFlash_cf.bin&gt;</source>
        <translation>CPU-Ereignisse aus dem Flash.
&lt;&lt;A:\CpuEventFlash_cf.bin&gt;</translation>
    </message>
    <message>
        <source>Socket events from Flash.
&lt;&lt;B:\SocEventFlash_sf.bin&gt;</source>
        <translation>Socket-Ereignisse aus dem Flash.
&lt;&lt;B:\SocEventFlash_sf.bin&gt;</translation>
    </message>
    <message>
        <source>&amp;Open CPU</source>
        <translation>&amp;CPU öffnen</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>Abbr&amp;echen</translation>
    </message>
    <message>
        <source>CPU &amp;IP Adr</source>
        <translation>CPU-&amp;IP-Adr.</translation>
    </message>
    <message>
        <source>&amp;UserName</source>
        <translation>&amp;Benutzer</translation>
    </message>
    <message>
        <source>RAM Files</source>
        <translation>RAM-Dateien</translation>
    </message>
    <message>
        <source>&amp;All (AR)</source>
        <translation>&amp;Alle (AR)</translation>
    </message>
    <message>
        <source>CPU (C&amp;R)</source>
        <translation>CPU (C&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Socket (SR)</source>
        <translation>&amp;Socket (SR)</translation>
    </message>
    <message>
        <source>Flash Files</source>
        <translation>Flash-Dateien</translation>
    </message>
    <message>
        <source>C&amp;PU (CF)</source>
        <translation>C&amp;PU (CF)</translation>
    </message>
    <message>
        <source>Socket (S&amp;F)</source>
        <translation>Socket (S&amp;F)</translation>
    </message>
    <message>
        <source>7316 - RZ5 Ethernet CPU - Select CPU data</source>
        <translation>7316 - RZ5 Ethernet CPU - CPU-Daten wählen</translation>
    </message>
</context>
<context>
    <name>CPlantModel</name>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source>%1 d %2 h</source>
        <translation>%1 d %2 h</translation>
    </message>
    <message>
        <source>— Files only, not fetched</source>
        <translation>— Nur Dateien, nicht abgerufen</translation>
    </message>
    <message>
        <source>… Not fetched yet</source>
        <translation>… Noch nicht abgerufen</translation>
    </message>
    <message>
        <source>✖ Not reachable since %1 (%2)</source>
        <translation>✖ Nicht erreichbar seit %1 (%2)</translation>
    </message>
    <message>
        <source>⚠ Fetch failing since %1 (%2)</source>
        <translation>⚠ Abruf schlägt fehl seit %1 (%2)</translation>
    </message>
    <message>
        <source>✔ Reachable</source>
        <translation>✔ Erreichbar</translation>
    </message>
    <message>
        <source>added %1</source>
        <translation>hinzugefügt %1</translation>
    </message>
    <message>
        <source>never</source>
        <translation>nie</translation>
    </message>
    <message>
        <source>Not in the archive</source>
        <translation>Nicht im Archiv</translation>
    </message>
    <message>
        <source>Last 24 hours: %1 Fatal, %2 Error, %3 Warn, %4 other</source>
        <translation>Letzte 24 Stunden: %1 Fatal, %2 Error, %3 Warn, %4 andere</translation>
    </message>
    <message>
        <source>Hatched: events may be missing there (a gap)</source>
        <translation>Schraffiert: dort können Ereignisse fehlen (eine Lücke)</translation>
    </message>
    <message>
        <source>⚠ 1 gap</source>
        <translation>⚠ 1 Lücke</translation>
    </message>
    <message>
        <source>⚠ %1 gaps</source>
        <translation>⚠ %1 Lücken</translation>
    </message>
    <message>
        <source>Only files were added to this station: it is not fetched</source>
        <translation>Zu dieser Station wurden nur Dateien hinzugefügt: sie wird nicht abgerufen</translation>
    </message>
    <message>
        <source>Fetched from %1</source>
        <translation>Abgerufen von %1</translation>
    </message>
    <message>
        <source>New since the last acknowledgement</source>
        <translation>Neu seit der letzten Quittierung</translation>
    </message>
    <message>
        <source>No acknowledgements yet: every archived event counts as new</source>
        <translation>Noch keine Quittierungen: jedes archivierte Ereignis zählt als neu</translation>
    </message>
    <message>
        <source>Station</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Reachable</source>
        <translation>Erreichbar</translation>
    </message>
    <message>
        <source>Last good fetch</source>
        <translation>Letzter Abruf</translation>
    </message>
    <message>
        <source>New Fatal</source>
        <translation>Neu Fatal</translation>
    </message>
    <message>
        <source>New Error</source>
        <translation>Neu Error</translation>
    </message>
    <message>
        <source>New Warn</source>
        <translation>Neu Warn</translation>
    </message>
    <message>
        <source>Last 24 hours</source>
        <translation>Letzte 24 Stunden</translation>
    </message>
    <message>
        <source>Gaps</source>
        <translation>Lücken</translation>
    </message>
    <message>
        <source>Events new since the station&apos;s last acknowledgement</source>
        <translation>Ereignisse, die seit der letzten Quittierung der Station neu sind</translation>
    </message>
</context>
<context>
    <name>CPlantOverviewFeature</name>
    <message>
        <source>7316 - RZ5 Ethernet CPU - Plant Archive</source>
        <translation>7316 - RZ5 Ethernet CPU - Anlagenarchiv</translation>
    </message>
    <message>
        <source>The archive is unreachable since %1: %2. The stations are fetched still; what they bring is added once it answers.</source>
        <translation>Das Archiv ist seit %1 nicht erreichbar: %2. Die Stationen werden weiter abgerufen; was sie liefern, wird hinzugefügt, sobald es antwortet.</translation>
    </message>
    <message>
        <source>1 station</source>
        <translation>1 Station</translation>
    </message>
    <message>
        <source>%1 stations</source>
        <translation>%1 Stationen</translation>
    </message>
    <message>
        <source>: %1 not reachable, %2 with new Fatal</source>
        <translation>: %1 nicht erreichbar, %2 mit neuem Fatal</translation>
    </message>
    <message>
        <source> • fetching…</source>
        <translation> • wird abgerufen…</translation>
    </message>
    <message>
        <source> • last fetched at %1</source>
        <translation> • zuletzt abgerufen um %1</translation>
    </message>
    <message>
        <source> • not watching</source>
        <translation> • keine Überwachung</translation>
    </message>
    <message>
        <source> • not watching: the archive is read again every %1 s</source>
        <translation> • keine Überwachung: das Archiv wird alle %1 s neu gelesen</translation>
    </message>
    <message>
        <source>&amp;Archive of the plant: an SQLite file (made when missing) or a postgresql://
address, its password in PGPASSWORD or ~/.pgpass. Every good fetch is added to it.</source>
        <translation>&amp;Archiv der Anlage: eine SQLite-Datei (wird angelegt, wenn sie fehlt) oder eine postgresql://-
Adresse, ihr Kennwort in PGPASSWORD oder ~/.pgpass. Jeder gelungene Abruf wird hinzugefügt.</translation>
    </message>
    <message>
        <source>%1 is not in the archive yet: there is nothing to open</source>
        <translation>%1 ist noch nicht im Archiv: es gibt nichts zu öffnen</translation>
    </message>
</context>
<context>
    <name>CPlantWindow</name>
    <message>
        <source>&amp;Watch the plant</source>
        <translation>Anlage ü&amp;berwachen</translation>
    </message>
    <message>
        <source>Fetch &amp;Now</source>
        <translation>&amp;Jetzt abrufen</translation>
    </message>
    <message>
        <source>&amp;Archive...</source>
        <translation>&amp;Archiv...</translation>
    </message>
    <message>
        <source>Station &amp;List...</source>
        <translation>Stations&amp;liste...</translation>
    </message>
    <message>
        <source>Archive:</source>
        <translation>Archiv:</translation>
    </message>
    <message>
        <source>Stations:</source>
        <translation>Stationen:</translation>
    </message>
    <message>
        <source> s</source>
        <translation> s</translation>
    </message>
    <message>
        <source>every </source>
        <translation>alle </translation>
    </message>
    <message>
        <source>Fetch every station&apos;s file at this interval, a few at once, and add what is new to the archive</source>
        <translation>Die Datei jeder Station in diesem Abstand abrufen, einige zugleich, und das Neue dem Archiv hinzufügen</translation>
    </message>
    <message>
        <source>Filter by station, address or state</source>
        <translation>Nach Station, Adresse oder Zustand filtern</translation>
    </message>
    <message>
        <source>&amp;Filter:</source>
        <translation>&amp;Filter:</translation>
    </message>
    <message>
        <source>✖ Not reachable since 10:32:05 (23 h 59 min)</source>
        <translation>✖ Nicht erreichbar seit 10:32:05 (23 h 59 min)</translation>
    </message>
    <message>
        <source>New Error</source>
        <translation>Neu Error</translation>
    </message>
    <message>
        <source>Gaps</source>
        <translation>Lücken</translation>
    </message>
    <message>
        <source>none: choose one to keep and count the events</source>
        <translation>keines: eines wählen, um die Ereignisse zu behalten und zu zählen</translation>
    </message>
    <message>
        <source>the archive&apos;s stations that were fetched before</source>
        <translation>die Stationen des Archivs, die schon abgerufen wurden</translation>
    </message>
    <message>
        <source>✖ %1</source>
        <translation>✖ %1</translation>
    </message>
    <message>
        <source>New Fatal, Error and Warn: the events since each station&apos;s last acknowledgement.</source>
        <translation>Neu Fatal, Error und Warn: die Ereignisse seit der letzten Quittierung jeder Station.</translation>
    </message>
    <message>
        <source>New Fatal, Error and Warn: no acknowledgements are kept yet, so every archived event counts as new.</source>
        <translation>Neu Fatal, Error und Warn: noch keine Quittierungen gespeichert, also zählt jedes archivierte Ereignis als neu.</translation>
    </message>
</context>
<context>
    <name>CQtFileChooser</name>
    <message>
        <source>Quellon</source>
        <translation>Quellon</translation>
    </message>
    <message>
        <source>All Files</source>
        <translation>Alle Dateien</translation>
    </message>
    <message>
        <source>Diagnostics CSV</source>
        <translation>Diagnose-CSV</translation>
    </message>
    <message>
        <source>Diagnostics ASCII</source>
        <translation>Diagnose-ASCII</translation>
    </message>
    <message>
        <source>Diagnostics Binary</source>
        <translation>Diagnose-Binärdatei</translation>
    </message>
    <message>
        <source>Service report</source>
        <translation>Servicebericht</translation>
    </message>
    <message>
        <source>Service report PDF</source>
        <translation>Servicebericht als PDF</translation>
    </message>
</context>
<context>
    <name>CQuellonDlg</name>
    <message>
        <source>Open &amp;CPU</source>
        <translation>&amp;CPU öffnen</translation>
    </message>
    <message>
        <source>&amp;Open File</source>
        <translation>Datei ö&amp;ffnen</translation>
    </message>
    <message>
        <source>&amp;Update</source>
        <translation>&amp;Aktualisieren</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Show Items</source>
        <translation>Spalten</translation>
    </message>
    <message>
        <source>Select Diagnostics Filter</source>
        <translation>Diagnosefilter wählen</translation>
    </message>
    <message>
        <source>Disable Filter</source>
        <translation>Kein Filter</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>Ereignis</translation>
    </message>
    <message>
        <source>Priority</source>
        <translation>Priorität</translation>
    </message>
    <message>
        <source>TaskId</source>
        <translation>Task-Id</translation>
    </message>
    <message>
        <source>&amp;Watch</source>
        <translation>&amp;Zyklisch</translation>
    </message>
    <message>
        <source>Watch ended: another station or file was opened</source>
        <translation>Überwachung beendet: eine andere Station oder Datei wurde geöffnet</translation>
    </message>
    <message>
        <source>Watch ended: a file was opened</source>
        <translation>Überwachung beendet: eine Datei wurde geöffnet</translation>
    </message>
    <message>
        <source>The watch is fetching the station&apos;s file; it is listed once it has arrived</source>
        <translation>Die Überwachung holt gerade die Datei der Station; sie wird gelistet, sobald sie da ist</translation>
    </message>
    <message>
        <source>Watch ended: the history was closed</source>
        <translation>Überwachung beendet: die Historie wurde geschlossen</translation>
    </message>
    <message>
        <source>Cnter</source>
        <translation>Zähler</translation>
    </message>
    <message>
        <source>Event conter (on/off).</source>
        <translation>Ereigniszähler (ein/aus).</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Timestamp date information (on/off).
&lt;&lt;YYYY/MM/DD&gt; </source>
        <translation>Datum des Zeitstempels (ein/aus).
&lt;&lt;JJJJ/MM/TT&gt; </translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Timestamp time information (on/off).
&lt;&lt;HH:MM:SS&gt; </source>
        <translation>Uhrzeit des Zeitstempels (ein/aus).
&lt;&lt;HH:MM:SS&gt; </translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>Timestamp millisecond (on/off).</source>
        <translation>Millisekunden des Zeitstempels (ein/aus).</translation>
    </message>
    <message>
        <source>µs</source>
        <translation>µs</translation>
    </message>
    <message>
        <source>Timestamp microsecond (on/off).
The accuracy is 20 µs.</source>
        <translation>Mikrosekunden des Zeitstempels (ein/aus).
Die Genauigkeit beträgt 20 µs.</translation>
    </message>
    <message>
        <source>Task ID number (on/off).</source>
        <translation>Task-Id (ein/aus).</translation>
    </message>
    <message>
        <source>TaskName</source>
        <translation>Taskname</translation>
    </message>
    <message>
        <source>Task name (on/off).</source>
        <translation>Name der Task (ein/aus).</translation>
    </message>
    <message>
        <source>Address information (on/off).</source>
        <translation>Adressangabe (ein/aus).</translation>
    </message>
    <message>
        <source>PrioLevel</source>
        <translation>Priorität</translation>
    </message>
    <message>
        <source>Event priority level (on/off).</source>
        <translation>Priorität des Ereignisses (ein/aus).</translation>
    </message>
    <message>
        <source>Event (Hex Code)</source>
        <translation>Ereignis (Hex)</translation>
    </message>
    <message>
        <source>Event (hex code) (on/off).</source>
        <translation>Ereignis als Hex-Code (ein/aus).</translation>
    </message>
    <message>
        <source>Event (Text String)</source>
        <translation>Ereignis (Text)</translation>
    </message>
    <message>
        <source>Event text (on/off).</source>
        <translation>Ereignistext (ein/aus).</translation>
    </message>
    <message>
        <source>Repeat Counter</source>
        <translation>Wiederholzähler</translation>
    </message>
    <message>
        <source>Number of repeating events of the same type (on/off).</source>
        <translation>Anzahl der Wiederholungen desselben Ereignisses (ein/aus).</translation>
    </message>
    <message>
        <source>Additional Info</source>
        <translation>Zusatzinfo</translation>
    </message>
    <message>
        <source>Additional information (on/off).
May be empty.</source>
        <translation>Zusatzinformation (ein/aus).
Kann leer sein.</translation>
    </message>
    <message>
        <source>Disables all filter.</source>
        <translation>Schaltet alle Filter aus.</translation>
    </message>
    <message>
        <source>Filter by hardware information.</source>
        <translation>Nach Hardware-Adresse filtern.</translation>
    </message>
    <message>
        <source>Filter by events.</source>
        <translation>Nach Ereignissen filtern.</translation>
    </message>
    <message>
        <source>Filter by priority.</source>
        <translation>Nach Priorität filtern.</translation>
    </message>
    <message>
        <source>Filter by task Id</source>
        <translation>Nach Task-Id filtern</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>Detail</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Fatal Error</source>
        <translation>Fatal</translation>
    </message>
    <message>
        <source>Unknown Code</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <source>Watch ended: an archive was opened</source>
        <translation>Überwachung beendet: ein Archiv wurde geöffnet</translation>
    </message>
</context>
<context>
    <name>CRecentFiles</name>
    <message>
        <source>(none)</source>
        <translation>(keine)</translation>
    </message>
</context>
<context>
    <name>CRowMenu</name>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Copy Ce&amp;ll</source>
        <translation>&amp;Zelle kopieren</translation>
    </message>
    <message>
        <source>Filter on This &amp;Event Code (%1)</source>
        <translation>Nach diesem &amp;Ereigniscode filtern (%1)</translation>
    </message>
    <message>
        <source>Filter on This &amp;Address</source>
        <translation>Nach dieser &amp;Adresse filtern</translation>
    </message>
    <message>
        <source>Filter on This Address (the filter panel has no choice for it)</source>
        <translation>Nach dieser Adresse filtern (der Filterbereich bietet sie nicht an)</translation>
    </message>
    <message>
        <source>Filter on This &amp;Task (%1)</source>
        <translation>Nach dieser &amp;Task filtern (%1)</translation>
    </message>
    <message>
        <source>&amp;Show in Timeline</source>
        <translation>In der Zeit&amp;leiste zeigen</translation>
    </message>
</context>
<context>
    <name>CTimelineController</name>
    <message>
        <source>No rows to go to</source>
        <translation>Keine Zeilen, zu denen gesprungen werden kann</translation>
    </message>
</context>
<context>
    <name>CTimelineStrip</name>
    <message>
        <source>Clear</source>
        <translation>Aufheben</translation>
    </message>
    <message>
        <source>Show every time again</source>
        <translation>Wieder alle Zeiten zeigen</translation>
    </message>
    <message>
        <source>Drag across the timeline to show only that time; click to go to a time</source>
        <translation>Über die Zeitleiste ziehen, um nur diese Zeit zu zeigen; klicken, um zu einer Zeit zu springen</translation>
    </message>
    <message>
        <source>Timeline</source>
        <translation>Zeitleiste</translation>
    </message>
    <message>
        <source>Events per %1</source>
        <translation>Ereignisse je %1</translation>
    </message>
</context>
<context>
    <name>CTimelineView</name>
    <message>
        <source>Time range %1 – %2</source>
        <translation>Zeitraum %1 – %2</translation>
    </message>
    <message>
        <source>No events</source>
        <translation>Keine Ereignisse</translation>
    </message>
    <message>
        <source>Fatal</source>
        <translation>Fatal</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Warn</source>
        <translation>Warn</translation>
    </message>
    <message>
        <source>other</source>
        <translation>sonstige</translation>
    </message>
    <message>
        <source>1 event</source>
        <translation>1 Ereignis</translation>
    </message>
    <message>
        <source>%1 events</source>
        <translation>%1 Ereignisse</translation>
    </message>
</context>
<context>
    <name>CVanishedEventsDlg</name>
    <message>
        <source>... and %1 more (Copy All copies every one)
</source>
        <translation>... und %1 weitere („Alle kopieren“ kopiert jedes)
</translation>
    </message>
    <message>
        <source>&amp;Copy All</source>
        <translation>Alle &amp;kopieren</translation>
    </message>
    <message>
        <source>Every vanished event as tab-separated text, as Ctrl+C copies rows</source>
        <translation>Jedes verschwundene Ereignis als tabulatorgetrennter Text, wie Strg+C Zeilen kopiert</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>7316 - RZ5 Ethernet CPU - Vanished Events</source>
        <translation>7316 - RZ5 Ethernet CPU - Verschwundene Ereignisse</translation>
    </message>
</context>
<context>
    <name>CWatchArchiveFeature</name>
    <message>
        <source>7316 - RZ5 Ethernet CPU - Watch Archive</source>
        <translation>7316 - RZ5 Ethernet CPU - Überwachungsarchiv</translation>
    </message>
    <message>
        <source>&amp;Add every fetch of the watch to this archive: an SQLite file (made when missing)
or a postgresql:// address, its password in PGPASSWORD or ~/.pgpass.
Empty: the watch archives nothing.</source>
        <translation>Jeden Abruf der Überwachung diesem Archiv &amp;hinzufügen: einer SQLite-Datei (angelegt, wenn sie fehlt)
oder einer postgresql://-Adresse, ihr Passwort in PGPASSWORD oder ~/.pgpass.
Leer: die Überwachung archiviert nichts.</translation>
    </message>
    <message>
        <source>The settings file cannot keep this name of an archive.</source>
        <translation>Die Einstellungsdatei kann diesen Archivnamen nicht speichern.</translation>
    </message>
    <message>
        <source>, events may be missing before them</source>
        <translation>, davor fehlen möglicherweise Ereignisse</translation>
    </message>
    <message>
        <source>, not archived</source>
        <translation>, nicht archiviert</translation>
    </message>
    <message>
        <source>Archive: %1</source>
        <translation>Archiv: %1</translation>
    </message>
</context>
<context>
    <name>CWatchController</name>
    <message>
        <source>7316 - RZ5 Ethernet CPU - Watch Interval</source>
        <translation>7316 - RZ5 Ethernet CPU - Überwachungsintervall</translation>
    </message>
    <message>
        <source>Watch follows a station: choose one with Open CPU first</source>
        <translation>Die Überwachung folgt einer Station: zuerst eine mit „CPU öffnen“ wählen</translation>
    </message>
    <message>
        <source>Watching every %1 s</source>
        <translation>Überwachung alle %1 s</translation>
    </message>
    <message>
        <source>Fetches %1 from %2 every %3 s</source>
        <translation>Holt %1 von %2 alle %3 s</translation>
    </message>
    <message>
        <source>Station not reachable since %1, retrying every %2 s</source>
        <translation>Station seit %1 nicht erreichbar, neuer Versuch alle %2 s</translation>
    </message>
    <message>
        <source>Fetch failing since %1, retrying every %2 s</source>
        <translation>Abruf scheitert seit %1, neuer Versuch alle %2 s</translation>
    </message>
    <message>
        <source>Watch: fetched at %1, %2 new</source>
        <translation>Überwachung: abgerufen um %1, %2 neu</translation>
    </message>
    <message>
        <source>Fetch the station&apos;s file &amp;every (seconds):</source>
        <translation>Die Datei der Station alle so viele &amp;Sekunden holen:</translation>
    </message>
    <message>
        <source>Fetch the station&apos;s file again and again (Options, Watch Interval) and mark the events new since the fetch before</source>
        <translation>Die Datei der Station immer wieder holen (Optionen, Überwachungsintervall) und die Ereignisse seit dem vorigen Abruf als neu markieren</translation>
    </message>
</context>
<context>
    <name>CoreMessages</name>
    <message>
        <source>7316 - RZ5 Ethernet CPU - Error</source>
        <translation>7316 - RZ5 Ethernet CPU - Fehler</translation>
    </message>
    <message>
        <source>Error reading diag file.</source>
        <translation>Fehler beim Lesen der Diagnosedatei.</translation>
    </message>
    <message>
        <source>No data found in event file:</source>
        <translation>Keine Daten in der Ereignisdatei gefunden:</translation>
    </message>
    <message>
        <source>No data transfered from </source>
        <translation>Keine Daten übertragen von </translation>
    </message>
    <message>
        <source>CPU login not possible.</source>
        <translation>Anmeldung an der CPU nicht möglich.</translation>
    </message>
    <message>
        <source>Event file too large:</source>
        <translation>Ereignisdatei zu groß:</translation>
    </message>
    <message>
        <source>Wrong header size.</source>
        <translation>Falsche Kopfgröße.</translation>
    </message>
    <message>
        <source>Version number of event file not compatible.</source>
        <translation>Versionsnummer der Ereignisdatei nicht kompatibel.</translation>
    </message>
    <message>
        <source>Event file not found</source>
        <translation>Ereignisdatei nicht gefunden</translation>
    </message>
    <message>
        <source>Transfer of the event file failed.</source>
        <translation>Übertragung der Ereignisdatei gescheitert.</translation>
    </message>
    <message>
        <source>Cannot write temporary file:</source>
        <translation>Temporäre Datei kann nicht geschrieben werden:</translation>
    </message>
    <message>
        <source>Error writing file:</source>
        <translation>Fehler beim Schreiben der Datei:</translation>
    </message>
    <message>
        <source>No data for export loaded</source>
        <translation>Keine Daten für den Export geladen</translation>
    </message>
    <message>
        <source>The output would overwrite the event file:</source>
        <translation>Die Ausgabe würde die Ereignisdatei überschreiben:</translation>
    </message>
    <message>
        <source>Settings could not be saved:</source>
        <translation>Die Einstellungen konnten nicht gespeichert werden:</translation>
    </message>
    <message>
        <source>Cannot read the station list:</source>
        <translation>Die Stationsliste kann nicht gelesen werden:</translation>
    </message>
</context>
<context>
    <name>InfoLines</name>
    <message>
        <source>Diagnostics File</source>
        <translation>Diagnosedatei</translation>
    </message>
    <message>
        <source>read error data record nr 1</source>
        <translation>Lesefehler Datensatz Nr. 1</translation>
    </message>
    <message>
        <source>  File : </source>
        <translation>  Datei : </translation>
    </message>
    <message>
        <source>  Path : </source>
        <translation>  Pfad : </translation>
    </message>
    <message>
        <source>  IP Adr: </source>
        <translation>  IP-Adr.: </translation>
    </message>
    <message>
        <source>  Version : </source>
        <translation>  Version : </translation>
    </message>
    <message>
        <source>  Rollover : </source>
        <translation>  Überläufe : </translation>
    </message>
    <message>
        <source>  Events : </source>
        <translation>  Ereignisse : </translation>
    </message>
    <message>
        <source> / new: </source>
        <translation> / neu: </translation>
    </message>
</context>
<context>
    <name>LoadSteps</name>
    <message>
        <source>open diagnosis file</source>
        <translation>Diagnosedatei öffnen</translation>
    </message>
    <message>
        <source>reading information</source>
        <translation>Informationen lesen</translation>
    </message>
    <message>
        <source>data ready</source>
        <translation>Daten bereit</translation>
    </message>
    <message>
        <source>login on RZ5 cpu</source>
        <translation>Anmeldung an der RZ5-CPU</translation>
    </message>
    <message>
        <source>transfer diag information</source>
        <translation>Diagnoseinformationen übertragen</translation>
    </message>
    <message>
        <source>logout from cpu</source>
        <translation>Abmeldung von der CPU</translation>
    </message>
    <message>
        <source>done</source>
        <translation>fertig</translation>
    </message>
</context>
<context>
    <name>MainMenu</name>
    <message>
        <source>Open &amp;CPU...</source>
        <translation>&amp;CPU öffnen...</translation>
    </message>
    <message>
        <source>&amp;Open File...</source>
        <translation>Datei ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>&amp;Recent Files</source>
        <translation>&amp;Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>&amp;Update</source>
        <translation>&amp;Aktualisieren</translation>
    </message>
    <message>
        <source>Compare &amp;with...</source>
        <translation>&amp;Vergleichen mit...</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <source>C&amp;lose</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>Re&amp;port...</source>
        <translation>&amp;Bericht...</translation>
    </message>
    <message>
        <source>Save Report as P&amp;DF...</source>
        <translation>Bericht als &amp;PDF speichern...</translation>
    </message>
    <message>
        <source>Pr&amp;int Report...</source>
        <translation>Bericht &amp;drucken...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>B&amp;eenden</translation>
    </message>
    <message>
        <source>CS&amp;V File</source>
        <translation>CS&amp;V-Datei</translation>
    </message>
    <message>
        <source>ASC&amp;II File</source>
        <translation>ASC&amp;II-Datei</translation>
    </message>
    <message>
        <source>&amp;Find...</source>
        <translation>&amp;Suchen...</translation>
    </message>
    <message>
        <source>Find &amp;Next</source>
        <translation>&amp;Weitersuchen</translation>
    </message>
    <message>
        <source>Find &amp;Previous</source>
        <translation>&amp;Rückwärts suchen</translation>
    </message>
    <message>
        <source>&amp;Go to Time...</source>
        <translation>Zu &amp;Zeit springen...</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <source>&amp;Watch</source>
        <translation>Über&amp;wachen</translation>
    </message>
    <message>
        <source>Watch &amp;Interval...</source>
        <translation>Überwachungs&amp;intervall...</translation>
    </message>
    <message>
        <source>Watch &amp;Archive...</source>
        <translation>Überwachungs&amp;archiv...</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation>&amp;Sprache</translation>
    </message>
    <message>
        <source>&amp;Help...</source>
        <translation>&amp;Hilfe...</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>Ü&amp;ber...</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Export</source>
        <translation>&amp;Export</translation>
    </message>
    <message>
        <source>O&amp;ptions</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>E&amp;dit</source>
        <translation>Bea&amp;rbeiten</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>A&amp;nsicht</translation>
    </message>
    <message>
        <source>&amp;Timeline</source>
        <translation>&amp;Zeitleiste</translation>
    </message>
    <message>
        <source>&amp;Details</source>
        <translation>&amp;Details</translation>
    </message>
    <message>
        <source>&amp;Plant...</source>
        <translation>&amp;Anlage...</translation>
    </message>
    <message>
        <source>Open Arc&amp;hive...</source>
        <translation>Arc&amp;hiv öffnen...</translation>
    </message>
    <message>
        <source>&amp;JSON Lines File</source>
        <translation>&amp;JSON-Lines-Datei</translation>
    </message>
    <message>
        <source>&amp;TSV File</source>
        <translation>&amp;TSV-Datei</translation>
    </message>
    <message>
        <source>&amp;Spreadsheet File</source>
        <translation>Ta&amp;bellenkalkulations-Datei</translation>
    </message>
    <message>
        <source>Toggle &amp;Bookmark</source>
        <translation>&amp;Lesezeichen umschalten</translation>
    </message>
    <message>
        <source>Next Boo&amp;kmark</source>
        <translation>&amp;Nächstes Lesezeichen</translation>
    </message>
    <message>
        <source>Previous Bookm&amp;ark</source>
        <translation>V&amp;origes Lesezeichen</translation>
    </message>
    <message>
        <source>N&amp;ote...</source>
        <translation>No&amp;tiz...</translation>
    </message>
    <message>
        <source>A&amp;cknowledge</source>
        <translation>&amp;Quittieren</translation>
    </message>
    <message>
        <source>&amp;Withdraw Acknowledgement</source>
        <translation>Quittierung zurückn&amp;ehmen</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source> Bookmarked</source>
        <translation> Mit Lesezeichen</translation>
    </message>
    <message>
        <source> Note</source>
        <translation> Notiz</translation>
    </message>
    <message>
        <source> Note by %1 at %2</source>
        <translation> Notiz von %1 am %2</translation>
    </message>
    <message>
        <source> Acknowledged by %1 at %2</source>
        <translation> Quittiert von %1 am %2</translation>
    </message>
    <message>
        <source>7316 - RZ5 Ethernet CPU - Archive Password</source>
        <translation>7316 - RZ5 Ethernet CPU - Archivpasswort</translation>
    </message>
    <message>
        <source>%1

The &amp;password for %2 (kept for this session only):</source>
        <translation>%1

Das &amp;Passwort für %2 (nur für diese Sitzung behalten):</translation>
    </message>
</context>
</TS>
