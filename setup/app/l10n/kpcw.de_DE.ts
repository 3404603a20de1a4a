<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>frmProductConfigWiz</name>
    <message>
        <source>Next &gt;</source>
        <translation>Weiter &gt;</translation>
    </message>
    <message>
        <source>Korvane Product Configuration</source>
        <translation>Korvane-Produktkonfiguration</translation>
    </message>
    <message>
        <source> 
 </source>
        <translation> 
 </translation>
    </message>
    <message>
        <source>Welcome to the Product Configuration Wizard</source>
        <translation>Willkommen beim Produktkonfigurations-Assistenten</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Installation</translation>
    </message>
    <message>
        <source>&lt; Back</source>
        <translation>&lt; Zurück</translation>
    </message>
    <message>
        <source>The installer %1 is damaged or incomplete: the software it carries cannot be read. Please download it again.</source>
        <translation>Das Installationsprogramm %1 ist beschädigt oder unvollständig: Die enthaltene Software kann nicht gelesen werden. Bitte laden Sie es erneut herunter.</translation>
    </message>
    <message>
        <source>There is nothing to install: %1 carries no software, and no setup file was found.</source>
        <translation>Es gibt nichts zu installieren: %1 enthält keine Software, und es wurde keine Setup-Datei gefunden.</translation>
    </message>
</context>
</TS>
