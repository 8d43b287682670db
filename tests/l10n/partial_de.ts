<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>FileChooser</name>
    <message>
        <source>Programs</source>
        <translation>Programme (Teilkatalog)</translation>
    </message>
    <message>
        <source>All Files</source>
        <translation type="unfinished">Alle Dateien (unfertig)</translation>
    </message>
    <message>
        <source>Choose Item</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
