<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>CommandLine</name>
    <message>
        <source>no batch named &quot;%1&quot; in the batch list</source>
        <translation>no hay ningún lote llamado «%1» en la lista de lotes</translation>
    </message>
    <message>
        <source>unrecognized option &apos;%1&apos;</source>
        <translation>opción no reconocida «%1»</translation>
    </message>
    <message>
        <source>option &apos;--%1&apos; doesn&apos;t allow an argument</source>
        <translation>la opción «--%1» no admite ningún argumento</translation>
    </message>
    <message>
        <source>invalid option -- &apos;%1&apos;</source>
        <translation>opción no válida -- «%1»</translation>
    </message>
    <message>
        <source>an empty argument names no batch</source>
        <translation>un argumento vacío no designa ningún lote</translation>
    </message>
    <message>
        <source>%1 and %2 do not go together</source>
        <translation>%1 y %2 no pueden usarse juntas</translation>
    </message>
    <message>
        <source>--remove goes with --shortcut or --autostart only</source>
        <translation>--remove solo se usa con --shortcut o --autostart</translation>
    </message>
    <message>
        <source>--list takes no batch name</source>
        <translation>--list no admite ningún nombre de lote</translation>
    </message>
    <message>
        <source>%1 needs a batch name</source>
        <translation>%1 necesita un nombre de lote</translation>
    </message>
    <message>
        <source>Try &apos;quorvenex --help&apos; for more information.</source>
        <translation>Pruebe «quorvenex --help» para más información.</translation>
    </message>
    <message>
        <source>quorvenex: cannot open a display; run a batch with: quorvenex NAME</source>
        <translation>quorvenex: no se puede abrir una pantalla; ejecute un lote con: quorvenex NOMBRE</translation>
    </message>
    <message>
        <source>--null goes with --list only</source>
        <translation>--null solo se usa con --list</translation>
    </message>
    <message>
        <source>write error: %1</source>
        <translation>error de escritura: %1</translation>
    </message>
    <message>
        <source>quorvenex: cannot open a display: Qt&apos;s platform plug-in &quot;%1&quot; is not installed (Debian package %2); run a batch with: quorvenex NAME</source>
        <translation>quorvenex: no se puede abrir una pantalla: el complemento de plataforma de Qt «%1» no está instalado (paquete de Debian %2); ejecute un lote con: quorvenex NOMBRE</translation>
    </message>
    <message>
        <source>quorvenex: cannot open a display: Qt&apos;s platform plug-in &quot;%1&quot; is not installed; run a batch with: quorvenex NAME</source>
        <translation>quorvenex: no se puede abrir una pantalla: el complemento de plataforma de Qt «%1» no está instalado; ejecute un lote con: quorvenex NOMBRE</translation>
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
        <translation>Uso: quorvenex [NOMBRE...]
     quorvenex --dry-run NOMBRE...
     quorvenex --list [--null]
     quorvenex --shortcut NOMBRE... [--remove]
     quorvenex --autostart NOMBRE... [--remove]
Inicia todos los programas del lote NOMBRE, sin ventana; los argumentos, unidos
con espacios simples, forman el nombre (los nombres se comparan sin distinguir
mayúsculas de minúsculas). Sin argumentos, abre la ventana principal.

  -n, --dry-run    muestra lo que iniciaría el lote, una línea por inicio, tal
                   como la vuelve a leer un shell, o por qué no podría; no
                   inicia ni escribe nada
      --list       muestra los nombres de los lotes, uno por línea, en el orden
                   de la lista; un tabulador y [shortcut], [autostart] o
                   [shortcut, autostart] siguen al nombre de un lote que tiene
                   esas entradas
  -z, --null       con --list: termina cada nombre con un NUL en lugar de un
                   salto de línea
      --shortcut   pone el lote en el menú del escritorio: escribe su entrada
                   de escritorio en la carpeta de accesos directos, abajo, y
                   muestra su ruta
      --autostart  inicia el lote en cada inicio de sesión: escribe su entrada
                   de escritorio en la carpeta de inicio automático, abajo, y
                   muestra su ruta
      --remove     con --shortcut o --autostart: elimina la entrada en su lugar
  -h, --help       muestra esta ayuda y sale
      --version    muestra la versión y sale
      --           termina las opciones: todos los argumentos posteriores
                   forman el nombre, también los que empiezan por «-»

Estado de salida:
  %1  se iniciaron todos los elementos, o no había nada que iniciar
  %2  no se pudo iniciar un elemento, leer la configuración, escribir o
      eliminar una entrada, o escribir en la salida estándar
  %3  ningún lote de la lista tiene ese nombre, o la línea de órdenes es
      incorrecta
  %4  no se pudo volver a guardar la configuración

Archivo de configuración: %5
Accesos directos: %6
Inicio automático: %7
</translation>
    </message>
</context>
<context>
    <name>DesktopEntries</name>
    <message>
        <source>The desktop entry %1 of %2 could not be removed:  %3.</source>
        <translation>No se pudo eliminar la entrada de escritorio %1 %2:  %3.</translation>
    </message>
    <message>
        <source>cannot remove %1: %2</source>
        <translation>no se puede eliminar %1: %2</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>no se puede escribir %1: %2</translation>
    </message>
    <message>
        <source>the batch &quot;%1&quot;</source>
        <translation>del lote «%1»</translation>
    </message>
    <message>
        <source>The desktop entry %1 could not be given the batch&apos;s new name &quot;%2&quot;:  %3.</source>
        <translation>No se pudo dar a la entrada de escritorio %1 el nuevo nombre del lote, «%2»:  %3.</translation>
    </message>
    <message>
        <source>the deleted batch &quot;%1&quot;</source>
        <translation>del lote eliminado «%1»</translation>
    </message>
    <message>
        <source>the batch&apos;s name holds a control character, which a desktop entry cannot hold</source>
        <translation>el nombre del lote contiene un carácter de control, que una entrada de escritorio no puede contener</translation>
    </message>
    <message>
        <source>a link to nothing</source>
        <translation>un enlace que no lleva a ninguna parte</translation>
    </message>
    <message>
        <source>cannot make the folder %1: %2</source>
        <translation>no se puede crear la carpeta %1: %2</translation>
    </message>
    <message>
        <source>desktop entries are not available</source>
        <translation>las entradas de escritorio no están disponibles</translation>
    </message>
</context>
<context>
    <name>FileChooser</name>
    <message>
        <source>Programs</source>
        <translation>Programas</translation>
    </message>
    <message>
        <source>All Files</source>
        <translation>Todos los archivos</translation>
    </message>
    <message>
        <source>Choose Item</source>
        <translation>Elegir elemento</translation>
    </message>
</context>
<context>
    <name>HelpViewer</name>
    <message>
        <source>The help viewer could not be started.</source>
        <translation>No se pudo iniciar el visor de ayuda.</translation>
    </message>
    <message>
        <source>No help file was given.  The help viewer is started as: quorvenex-help FILE</source>
        <translation>No se indicó ningún archivo de ayuda.  El visor de ayuda se inicia así: quorvenex-help ARCHIVO</translation>
    </message>
</context>
<context>
    <name>Launch</name>
    <message>
        <source>the command line names no program</source>
        <translation>la línea de órdenes no indica ningún programa</translation>
    </message>
    <message>
        <source>%1: not a local file, and the program takes local files only (%f, %F)</source>
        <translation>%1: no es un archivo local, y el programa solo admite archivos locales (%f, %F)</translation>
    </message>
    <message>
        <source>the desktop entry&apos;s Exec has an unknown field code %1</source>
        <translation>la clave Exec de la entrada de escritorio tiene un código de campo desconocido %1</translation>
    </message>
    <message>
        <source>the desktop entry&apos;s Exec has an unclosed quote</source>
        <translation>la clave Exec de la entrada de escritorio tiene unas comillas sin cerrar</translation>
    </message>
    <message>
        <source>the desktop entry&apos;s Exec names no program</source>
        <translation>la clave Exec de la entrada de escritorio no indica ningún programa</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>no es un archivo normal</translation>
    </message>
    <message>
        <source>larger than a desktop entry may be (1 MiB)</source>
        <translation>más grande de lo que puede ser una entrada de escritorio (1 MiB)</translation>
    </message>
    <message>
        <source>not a desktop entry (no [Desktop Entry] group)</source>
        <translation>no es una entrada de escritorio (no tiene el grupo [Desktop Entry])</translation>
    </message>
    <message>
        <source>the desktop entry has no Type</source>
        <translation>la entrada de escritorio no tiene clave Type</translation>
    </message>
    <message>
        <source>the desktop entry is of type &quot;%1&quot;, not an application</source>
        <translation>la entrada de escritorio es del tipo «%1», no una aplicación</translation>
    </message>
    <message>
        <source>the desktop entry is hidden (Hidden=true)</source>
        <translation>la entrada de escritorio está oculta (Hidden=true)</translation>
    </message>
    <message>
        <source>TryExec program &quot;%1&quot; not found</source>
        <translation>no se encontró el programa TryExec «%1»</translation>
    </message>
    <message>
        <source>the desktop entry has no Exec</source>
        <translation>la entrada de escritorio no tiene clave Exec</translation>
    </message>
    <message>
        <source>no terminal emulator found (%1) for Terminal=true</source>
        <translation>no se encontró ningún emulador de terminal (%1) para Terminal=true</translation>
    </message>
    <message>
        <source>(neither a program nor a script with a #! line)</source>
        <translation>(no es ni un programa ni un script con una línea #!)</translation>
    </message>
    <message>
        <source>%1 (working folder)</source>
        <translation>%1 (carpeta de trabajo)</translation>
    </message>
    <message>
        <source>the command holds a NUL character</source>
        <translation>la orden contiene un carácter NUL</translation>
    </message>
    <message>
        <source>%1: a relative path names no program; write it in full, from /</source>
        <translation>%1: una ruta relativa no indica ningún programa; escríbala completa, desde /</translation>
    </message>
    <message>
        <source>%1: no such program in PATH</source>
        <translation>%1: no hay ningún programa con ese nombre en PATH</translation>
    </message>
</context>
<context>
    <name>Notices</name>
    <message>
        <source>reason: %1</source>
        <translation>motivo: %1</translation>
    </message>
</context>
<context>
    <name>Runner</name>
    <message>
        <source>The file you specified (%1) was not found.  Check to make sure it exists, and try again.</source>
        <translation>No se encontró el archivo indicado (%1).  Compruebe que existe y vuelva a intentarlo.</translation>
    </message>
    <message>
        <source>Programs are not started from %1:  %2, so someone else could have chosen them.</source>
        <translation>No se inician programas desde %1:  %2, así que otra persona podría haberlos elegido.</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>its folder %1</source>
        <translation>su carpeta %1</translation>
    </message>
    <message>
        <source>it</source>
        <translation>el archivo</translation>
    </message>
    <message>
        <source>the file it links to, %1,</source>
        <translation>el archivo al que enlaza, %1,</translation>
    </message>
    <message>
        <source>the folder of that file, %1,</source>
        <translation>la carpeta de ese archivo, %1,</translation>
    </message>
    <message>
        <source>belongs to another user</source>
        <translation>pertenece a otro usuario</translation>
    </message>
    <message>
        <source>can be changed by every user</source>
        <translation>admite cambios de cualquier usuario</translation>
    </message>
    <message>
        <source>can be changed by other members of its group</source>
        <translation>admite cambios de otros miembros de su grupo</translation>
    </message>
    <message>
        <source>The file is locked by another program</source>
        <translation>El archivo está bloqueado por otro programa</translation>
    </message>
    <message>
        <source>The settings were saved to %1, but not made safe on the disk:  %2.  A system crash could still undo your changes.</source>
        <translation>La configuración se guardó en %1, pero no quedó asegurada en el disco:  %2.  Un fallo del sistema aún podría deshacer sus cambios.</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1:  %2.  Your changes since the last save are kept and saved again at the next save or when the window closes.</source>
        <translation>No se pudo guardar la configuración en %1:  %2.  Sus cambios desde la última vez que se guardó se conservan y se guardarán de nuevo la próxima vez que se guarde o al cerrar la ventana.</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1:  %2.  Your changes since the last save are lost.</source>
        <translation>No se pudo guardar la configuración en %1:  %2.  Sus cambios desde la última vez que se guardó se han perdido.</translation>
    </message>
    <message>
        <source>It is not a regular file</source>
        <translation>No es un archivo normal</translation>
    </message>
    <message>
        <source>has an access control list that cannot be read</source>
        <translation>tiene una lista de control de acceso que no se puede leer</translation>
    </message>
    <message>
        <source>can be changed by another user through its access control list</source>
        <translation>admite cambios de otro usuario mediante su lista de control de acceso</translation>
    </message>
    <message>
        <source>the folder %1 above it</source>
        <translation>la carpeta superior %1</translation>
    </message>
    <message>
        <source>%1 is not a regular file</source>
        <translation>%1 no es un archivo normal</translation>
    </message>
    <message>
        <source>The settings could not be read from %1:  %2.  The file is left as it is: nothing is written to it while it cannot be read.</source>
        <translation>No se pudo leer la configuración de %1:  %2.  El archivo se deja como está: no se escribe nada en él mientras no se pueda leer.</translation>
    </message>
</context>
<context>
    <name>quorvenex::EditDlg</name>
    <message>
        <source>Edit Batch</source>
        <translation>Editar lote</translation>
    </message>
    <message>
        <source>This dialog lets you edit the current batch.  Click OK when you are finished.</source>
        <translation>Este cuadro de diálogo le permite editar el lote actual.  Pulse Aceptar cuando haya terminado.</translation>
    </message>
    <message>
        <source>Batch Item</source>
        <translation>Elemento del lote</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>Aña&amp;dir</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Editar</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Quitar</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;yuda</translation>
    </message>
    <message>
        <source>Are you sure you want to remove this item?</source>
        <translation>¿Seguro que desea quitar este elemento?</translation>
    </message>
    <message>
        <source>Remove Item</source>
        <translation>Quitar elemento</translation>
    </message>
</context>
<context>
    <name>quorvenex::HelpWindow</name>
    <message>
        <source>Quorvenex Help</source>
        <translation>Ayuda de Quorvenex</translation>
    </message>
    <message>
        <source>The help file %1 could not be read: %2.</source>
        <translation>No se pudo leer el archivo de ayuda %1: %2.</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Navegación</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Adelante</translation>
    </message>
</context>
<context>
    <name>quorvenex::Quorvenex</name>
    <message>
        <source>Please choose a batch to load and click Run.  If you want to modify a batch, click Modify.</source>
        <translation>Elija un lote y pulse Ejecutar.  Si desea modificar un lote, pulse Modificar.</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this batch?</source>
        <translation>¿Seguro que desea eliminar este lote?</translation>
    </message>
    <message>
        <source>Delete Batch</source>
        <translation>Eliminar lote</translation>
    </message>
    <message>
        <source>Choose another name.  PROGRAM is an invalid name.</source>
        <translation>Elija otro nombre.  PROGRAM no es un nombre válido.</translation>
    </message>
    <message>
        <source>The list is full: it holds at most %1 batches.  Delete a batch to make room.</source>
        <translation>La lista está llena: admite como máximo %1 lotes.  Elimine un lote para hacer sitio.</translation>
    </message>
    <message>
        <source>Batch Name</source>
        <translation>Nombre del lote</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Cerrar</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Ejecutar</translation>
    </message>
    <message>
        <source>&amp;Modify</source>
        <translation>&amp;Modificar</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Nuevo</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>E&amp;liminar</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Ayuda</translation>
    </message>
    <message>
        <source>&amp;Minimize on run</source>
        <translation>M&amp;inimizar al ejecutar</translation>
    </message>
</context>
</TS>
