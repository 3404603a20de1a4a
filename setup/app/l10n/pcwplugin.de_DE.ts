<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>TZecHomePage</name>
    <message>
        <source>Welcome to the Korvane Product Configuration Wizard</source>
        <translation>Willkommen beim Korvane-Produktkonfigurations-Assistenten</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Please select a task</source>
        <translation>Bitte wählen Sie eine Aufgabe</translation>
    </message>
    <message>
        <source>Updating task list...</source>
        <translation>Aufgabenliste wird aktualisiert...</translation>
    </message>
    <message>
        <source>This tool will help you configure your Korvane software. Please select a task from the list below and click the button labeled &apos;Next&apos; to begin.</source>
        <translation>Dieses Programm hilft Ihnen, Ihre Korvane-Software einzurichten. Bitte wählen Sie eine Aufgabe aus der Liste unten und klicken Sie auf „Weiter“, um zu beginnen.</translation>
    </message>
</context>
<context>
    <name>TZecPluginManager</name>
    <message>
        <source>Finding tasks...</source>
        <translation>Aufgaben werden gesucht...</translation>
    </message>
</context>
<context>
    <name>TZecPluginWidget</name>
    <message>
        <source>Welcome to the Product Configuration Wizard</source>
        <translation>Willkommen beim Produktkonfigurations-Assistenten</translation>
    </message>
</context>
</TS>
