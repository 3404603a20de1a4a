<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>TStpAgreementPage</name>
    <message>
        <source>License Agreement</source>
        <translation>Lizenzvereinbarung</translation>
    </message>
    <message>
        <source>Country or Region: </source>
        <translation>Land oder Region: </translation>
    </message>
    <message>
        <source>I accept the terms and conditions.</source>
        <translation>Ich nehme die Lizenzbedingungen an.</translation>
    </message>
    <message>
        <source>I reject the terms and conditions.</source>
        <translation>Ich lehne die Lizenzbedingungen ab.</translation>
    </message>
</context>
<context>
    <name>TStpBrowsePage</name>
    <message>
        <source>{product} {version} {variant} Installer</source>
        <translation>Installation von {product} {version} {variant}</translation>
    </message>
    <message>
        <source>&amp;Browse</source>
        <translation>&amp;Durchsuchen</translation>
    </message>
    <message>
        <source>&amp;Change</source>
        <translation>&amp;Ändern</translation>
    </message>
    <message>
        <source>Browse to an existing file...</source>
        <translation>Vorhandene Datei auswählen...</translation>
    </message>
    <message>
        <source>Browse to an existing directory...</source>
        <translation>Vorhandenes Verzeichnis auswählen...</translation>
    </message>
</context>
<context>
    <name>TStpComponentPage</name>
    <message>
        <source>Please choose components for {product} {version} {variant}</source>
        <translation>Bitte wählen Sie die Komponenten von {product} {version} {variant}</translation>
    </message>
    <message>
        <source>Please choose which components you would like Setup to install</source>
        <translation>Bitte wählen Sie, welche Komponenten das Setup installieren soll</translation>
    </message>
    <message>
        <source>Choose components from the list above.</source>
        <translation>Wählen Sie Komponenten aus der Liste oben.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>TStpGetDestinationPage</name>
    <message>
        <source>Select destination for {product} {version} {variant}</source>
        <translation>Zielverzeichnis für {product} {version} {variant} wählen</translation>
    </message>
    <message>
        <source>Select the directory where you would like to install the {product} documentation.  You must have permission to write to this directory.</source>
        <translation>Wählen Sie das Verzeichnis, in das die Dokumentation von {product} installiert werden soll. Sie müssen in diesem Verzeichnis schreiben dürfen.</translation>
    </message>
    <message>
        <source>Install the {product} {version} {variant} to:</source>
        <translation>{product} {version} {variant} installieren nach:</translation>
    </message>
    <message>
        <source>&amp;Change</source>
        <translation>&amp;Ändern</translation>
    </message>
    <message>
        <source>Select writable destination...</source>
        <translation>Beschreibbares Zielverzeichnis wählen...</translation>
    </message>
    <message>
        <source>You do not have permission to write to %1</source>
        <translation>Sie dürfen nicht in %1 schreiben</translation>
    </message>
    <message>
        <source>The directory %1 is not empty.  Select Next if you would like to install to this destination anyway, or Change to choose an alternate destination.</source>
        <translation>Das Verzeichnis %1 ist nicht leer. Wählen Sie „Weiter“, um trotzdem dorthin zu installieren, oder „Ändern“, um ein anderes Zielverzeichnis zu wählen.</translation>
    </message>
    <message>
        <source>The path is on a filesystem which does not have enough free space to accommodate the documentation. The filesystem has %2 MB free; %3 MB are required.</source>
        <translation>Der Pfad liegt auf einem Dateisystem, das nicht genug freien Platz für die Dokumentation hat. Das Dateisystem hat %2 MB frei; %3 MB werden benötigt.</translation>
    </message>
</context>
<context>
    <name>TStpHandler</name>
    <message>
        <source>The specified installer could not be found.</source>
        <translation>Das angegebene Installationsprogramm wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>Unknown error code: (%1)</source>
        <translation>Unbekannter Fehlercode: (%1)</translation>
    </message>
    <message>
        <source>You have chosen to terminate the installation of {display_name}.</source>
        <translation>Sie haben die Installation von {display_name} abgebrochen.</translation>
    </message>
    <message>
        <source>Another version of this product is already installed. Installation of this version cannot continue. To configure or remove the existing version of this product, use Add/Remove Programs in Control Panel.</source>
        <translation>Eine andere Version dieses Produkts ist bereits installiert. Diese Version kann nicht installiert werden. Um die vorhandene Version einzurichten oder zu entfernen, verwenden Sie „Software“ in der Systemsteuerung.</translation>
    </message>
    <message>
        <source>Windows installer could not find an installed product to patch.</source>
        <translation>Windows Installer hat kein installiertes Produkt gefunden, das aktualisiert werden könnte.</translation>
    </message>
    <message>
        <source>A restart is required to complete the install.</source>
        <translation>Um die Installation abzuschließen, muss der Computer neu gestartet werden.</translation>
    </message>
</context>
<context>
    <name>TStpInstExeHandler</name>
    <message>
        <source>Could not locate instexe executable (%1).</source>
        <translation>Das Installationsprogramm wurde nicht gefunden (%1).</translation>
    </message>
    <message>
        <source>Could not launch executable (%1).</source>
        <translation>Das Programm konnte nicht gestartet werden (%1).</translation>
    </message>
    <message>
        <source>The program %1 ended abnormally.</source>
        <translation>Das Programm %1 wurde unerwartet beendet.</translation>
    </message>
</context>
<context>
    <name>TStpInstMsiHandler</name>
    <message>
        <source>Could not locate instmsi executable (%1)</source>
        <translation>Das Installationsprogramm für Windows Installer wurde nicht gefunden (%1)</translation>
    </message>
    <message>
        <source>Could not launch Microsoft Installer Runtime installation (%1).</source>
        <translation>Die Installation von Windows Installer konnte nicht gestartet werden (%1).</translation>
    </message>
    <message>
        <source>The program %1 ended abnormally.</source>
        <translation>Das Programm %1 wurde unerwartet beendet.</translation>
    </message>
</context>
<context>
    <name>TStpInstallAction</name>
    <message>
        <source>Install Software</source>
        <translation>Software installieren</translation>
    </message>
    <message>
        <source>no help yet</source>
        <translation>noch keine Hilfe</translation>
    </message>
    <message>
        <source>Welcome to {product} {version} {variant} Setup</source>
        <translation>Willkommen beim Setup von {product} {version} {variant}</translation>
    </message>
</context>
<context>
    <name>TStpListPage</name>
    <message>
        <source>Installing {product} {version} {variant}</source>
        <translation>{product} {version} {variant} wird installiert</translation>
    </message>
    <message>
        <source>{product} Setup is preparing to install the following software. Please wait...</source>
        <translation>Das Setup von {product} bereitet die Installation der folgenden Software vor. Bitte warten...</translation>
    </message>
    <message>
        <source>Preparing to install...</source>
        <translation>Installation wird vorbereitet...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Installing...</source>
        <translation>Installation läuft...</translation>
    </message>
    <message>
        <source>Next &gt;</source>
        <translation>Weiter &gt;</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>{product} Setup failed: the software marked below could not be installed.</source>
        <translation>Das Setup von {product} ist fehlgeschlagen: Die unten markierte Software konnte nicht installiert werden.</translation>
    </message>
    <message>
        <source>{product} is up to date.</source>
        <translation>{product} ist auf dem neuesten Stand.</translation>
    </message>
    <message>
        <source>{product} Setup has finished installing the following software.</source>
        <translation>Das Setup von {product} hat die folgende Software installiert.</translation>
    </message>
</context>
<context>
    <name>TStpManager</name>
    <message>
        <source>Could not open file</source>
        <translation>Die Datei konnte nicht geöffnet werden</translation>
    </message>
</context>
<context>
    <name>TStpMidDialog</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>TStpMsiHandler</name>
    <message>
        <source>{display_name} could not be installed because a package with the same version number is already installed. Please remove the existing installation using Add/Remove Programs in the Control Panel and run setup again.</source>
        <translation>{display_name} konnte nicht installiert werden, weil bereits ein Paket mit derselben Versionsnummer installiert ist. Bitte entfernen Sie die vorhandene Installation über „Software“ in der Systemsteuerung und starten Sie das Setup erneut.</translation>
    </message>
    <message>
        <source>Unknown package type &quot;%1&quot;.</source>
        <translation>Unbekannter Pakettyp „%1“.</translation>
    </message>
</context>
<context>
    <name>TStpRebootPage</name>
    <message>
        <source>Reboot Required </source>
        <translation>Neustart erforderlich </translation>
    </message>
    <message>
        <source>One of the setup components of {product} {version} needs to have the system rebooted in order to complete installation. Please reboot your computer then run setup again.</source>
        <translation>Eine Komponente von {product} {version} benötigt einen Neustart des Systems, um die Installation abzuschließen. Bitte starten Sie den Computer neu und führen Sie das Setup dann erneut aus.</translation>
    </message>
    <message>
        <source>Shutdown and re-start the system now.</source>
        <translation>System jetzt herunterfahren und neu starten.</translation>
    </message>
    <message>
        <source>{product} setup needs to reboot the system to complete installation.</source>
        <translation>Das Setup von {product} muss das System neu starten, um die Installation abzuschließen.</translation>
    </message>
</context>
<context>
    <name>TStpRequirementsPage</name>
    <message>
        <source>Install</source>
        <translation>Installation</translation>
    </message>
    <message>
        <source>{product} {version} {variant} cannot be installed at this time because the following resources on this computer are not sufficient:</source>
        <translation>{product} {version} {variant} kann zurzeit nicht installiert werden, weil die folgenden Ressourcen dieses Computers nicht ausreichen:</translation>
    </message>
    <message>
        <source>%1 bytes free</source>
        <translation>%1 Byte frei</translation>
    </message>
    <message>
        <source>%1 kilobytes free</source>
        <translation>%1 Kilobyte frei</translation>
    </message>
    <message>
        <source>%1 megabytes free</source>
        <translation>%1 Megabyte frei</translation>
    </message>
    <message>
        <source>%1 gigabytes free</source>
        <translation>%1 Gigabyte frei</translation>
    </message>
    <message>
        <source>%1 terabytes free</source>
        <translation>%1 Terabyte frei</translation>
    </message>
    <message>
        <source>%1 byte free</source>
        <translation>%1 Byte frei</translation>
    </message>
    <message>
        <source>%1 kilobyte free</source>
        <translation>%1 Kilobyte frei</translation>
    </message>
    <message>
        <source>%1 megabyte free</source>
        <translation>%1 Megabyte frei</translation>
    </message>
    <message>
        <source>%1 gigabyte free</source>
        <translation>%1 Gigabyte frei</translation>
    </message>
    <message>
        <source>%1 terabyte free</source>
        <translation>%1 Terabyte frei</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Byte</translation>
    </message>
    <message>
        <source>%1 kilobytes</source>
        <translation>%1 Kilobyte</translation>
    </message>
    <message>
        <source>%1 megabytes</source>
        <translation>%1 Megabyte</translation>
    </message>
    <message>
        <source>%1 gigabytes</source>
        <translation>%1 Gigabyte</translation>
    </message>
    <message>
        <source>%1 terabytes</source>
        <translation>%1 Terabyte</translation>
    </message>
    <message>
        <source>%1 byte</source>
        <translation>%1 Byte</translation>
    </message>
    <message>
        <source>%1 kilobyte</source>
        <translation>%1 Kilobyte</translation>
    </message>
    <message>
        <source>%1 megabyte</source>
        <translation>%1 Megabyte</translation>
    </message>
    <message>
        <source>%1 gigabyte</source>
        <translation>%1 Gigabyte</translation>
    </message>
    <message>
        <source>%1 terabyte</source>
        <translation>%1 Terabyte</translation>
    </message>
    <message>
        <source>System Requirements for {product} {version} {variant}</source>
        <translation>Systemvoraussetzungen für {product} {version} {variant}</translation>
    </message>
    <message>
        <source>System &amp; Temporary (%1)</source>
        <translation>System und Temp (%1)</translation>
    </message>
    <message>
        <source>System (%1)</source>
        <translation>System (%1)</translation>
    </message>
    <message>
        <source>Temporary (%1)</source>
        <translation>Temp (%1)</translation>
    </message>
    <message>
        <source>.</source>
        <comment>Decimal Separator</comment>
        <translation>,</translation>
    </message>
    <message>
        <source>The system meets the requirements for installing {product} {version} {variant}.</source>
        <translation>Das System erfüllt die Voraussetzungen für die Installation von {product} {version} {variant}.</translation>
    </message>
    <message>
        <source>
{install_peak} of disk space are required for installation of the software and there are no volumes on this system  that have enough free space available. </source>
        <translation>
Für die Installation der Software werden {install_peak} Speicherplatz benötigt, und kein Datenträger dieses Systems hat so viel freien Platz. </translation>
    </message>
    <message>
        <source>
{system_peak} of disk space are required on the system volume ( {system_volume_path} ) </source>
        <translation>
Auf dem Systemdatenträger ( {system_volume_path} ) werden {system_peak} Speicherplatz benötigt. </translation>
    </message>
    <message>
        <source>
{temp_peak} of disk space are required on the temporary volume ( {temp_volume_path} ) </source>
        <translation>
Auf dem Datenträger für temporäre Dateien ( {temp_volume_path} ) werden {temp_peak} Speicherplatz benötigt. </translation>
    </message>
    <message>
        <source>

If you free space now, this page will be updated to show the results. Note that due to rounding errors and other factors the installation system may require more disk space than requested here. You can continue the installation without addressing these requirements but the installation may fail as a result.</source>
        <translation>

Wenn Sie jetzt Platz freigeben, zeigt diese Seite das Ergebnis. Wegen Rundungsfehlern und anderer Einflüsse kann die Installation mehr Speicherplatz brauchen als hier angegeben. Sie können die Installation fortsetzen, ohne die Voraussetzungen zu erfüllen, sie kann dann aber fehlschlagen.</translation>
    </message>
</context>
<context>
    <name>TStpSorvikDocsHandler</name>
    <message>
        <source>source directory %1 not found</source>
        <translation>Quellverzeichnis %1 nicht gefunden</translation>
    </message>
    <message>
        <source>Copy failed: %1</source>
        <translation>Kopieren fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>aborted</source>
        <translation>abgebrochen</translation>
    </message>
    <message>
        <source>aborted

You may want to remove any files copied to %1.</source>
        <translation>abgebrochen

Sie können die nach %1 kopierten Dateien entfernen.</translation>
    </message>
    <message>
        <source>%1 is not a regular file</source>
        <translation>%1 ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>a link, not followed</source>
        <translation>eine Verknüpfung, der nicht gefolgt wird</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>not a directory</source>
        <translation>kein Verzeichnis</translation>
    </message>
</context>
<context>
    <name>TStpSorvikDocsIntroPage</name>
    <message>
        <source>{product} {version} {variant} Installer</source>
        <translation>Installation von {product} {version} {variant}</translation>
    </message>
    <message>
        <source>Welcome to the {product} installer.&lt;p&gt;This utility will guide you through the process of installing your documentation. If you choose to not install the documentation, you can read it directly off the CD, or access it from our website at:&lt;br&gt;&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;For further details on these choices, please refer to the installation guide provided as a PDF on the Brenmark CD.&lt;p&gt;Click Next to install the {product}.</source>
        <translation>Willkommen bei der Installation von {product}.&lt;p&gt;Dieses Programm führt Sie durch die Installation Ihrer Dokumentation. Wenn Sie die Dokumentation nicht installieren, können Sie sie direkt von der CD lesen oder auf unserer Website abrufen:&lt;br&gt;&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;Weitere Hinweise dazu finden Sie in der Installationsanleitung, die als PDF auf der Brenmark-CD liegt.&lt;p&gt;Klicken Sie auf „Weiter“, um {product} zu installieren.</translation>
    </message>
</context>
<context>
    <name>TStpTmpPathPage</name>
    <message>
        <source>Please Choose a Directory to extract {product} {version}</source>
        <translation>Verzeichnis zum Entpacken von {product} {version} wählen</translation>
    </message>
    <message>
        <source>Setup needs to extract some files to begin installing software. Please choose a directory in which Setup can store these files:</source>
        <translation>Um die Installation zu beginnen, muss das Setup einige Dateien entpacken. Bitte wählen Sie ein Verzeichnis, in dem das Setup diese Dateien ablegen kann:</translation>
    </message>
    <message>
        <source>Extract to:</source>
        <translation>Entpacken nach:</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Durchsuchen...</translation>
    </message>
    <message>
        <source>Leave files on disk after Setup has finished.</source>
        <translation>Dateien nach Abschluss des Setups behalten.</translation>
    </message>
    <message>
        <source>Product Information</source>
        <translation>Produktinformationen</translation>
    </message>
    <message>
        <source>Choose a directory</source>
        <translation>Verzeichnis wählen</translation>
    </message>
    <message>
        <source>The path you have entered is writable and contains enough space to install {product}.</source>
        <translation>Der eingegebene Pfad ist beschreibbar und hat genug Platz für die Installation von {product}.</translation>
    </message>
    <message>
        <source>The path you have entered is on a filesystem which does not have enough free space for setup to unpack the files required to install {product}. The filesystem has %1 free kilobytes but %2 are required.</source>
        <translation>Der eingegebene Pfad liegt auf einem Dateisystem, das nicht genug freien Platz hat, um die Dateien für die Installation von {product} zu entpacken. Das Dateisystem hat %1 Kilobyte frei, benötigt werden %2.</translation>
    </message>
    <message>
        <source>The path you have entered is incomplete or cannot be created.</source>
        <translation>Der eingegebene Pfad ist unvollständig oder kann nicht angelegt werden.</translation>
    </message>
    <message>
        <source>The folder %1 is a link. Setup unpacks only into a folder that is not a link.</source>
        <translation>Der Ordner %1 ist eine Verknüpfung. Das Setup entpackt nur in einen Ordner, der keine Verknüpfung ist.</translation>
    </message>
    <message>
        <source>The folder %1 belongs to another user. Setup unpacks only into a folder of your own.</source>
        <translation>Der Ordner %1 gehört einem anderen Benutzer. Das Setup entpackt nur in einen eigenen Ordner.</translation>
    </message>
    <message>
        <source>Other users may write to the folder %1. Setup unpacks only into a folder only you can write to.</source>
        <translation>Andere Benutzer dürfen in den Ordner %1 schreiben. Das Setup entpackt nur in einen Ordner, in den nur Sie schreiben dürfen.</translation>
    </message>
</context>
<context>
    <name>TStpUnpackPage</name>
    <message>
        <source>Unpacking software </source>
        <translation>Software wird entpackt </translation>
    </message>
    <message>
        <source>Unpacking software</source>
        <translation>Software wird entpackt</translation>
    </message>
    <message>
        <source>There was an error unpacking the setup files to %1. Please verify that that path exists and is writable. You can click &apos;Back&apos; to specify a new path and try again.</source>
        <translation>Beim Entpacken der Setup-Dateien nach %1 ist ein Fehler aufgetreten. Bitte prüfen Sie, ob der Pfad existiert und beschreibbar ist. Mit „Zurück“ können Sie einen anderen Pfad angeben und es erneut versuchen.</translation>
    </message>
    <message>
        <source>There was an error unpacking the setup files to %1: %2. You can click &apos;Back&apos; to specify a new path and try again.</source>
        <translation>Beim Entpacken der Setup-Dateien nach %1 ist ein Fehler aufgetreten: %2. Mit „Zurück“ können Sie einen anderen Pfad angeben und es erneut versuchen.</translation>
    </message>
</context>
</TS>
