<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>CommandLine</name>
    <message>
        <source>no batch named &quot;%1&quot; in the batch list</source>
        <translation>aucun lot nommé «&#xa0;%1&#xa0;» dans la liste des lots</translation>
    </message>
    <message>
        <source>unrecognized option &apos;%1&apos;</source>
        <translation>option non reconnue «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>option &apos;--%1&apos; doesn&apos;t allow an argument</source>
        <translation>l’option «&#xa0;--%1&#xa0;» n’accepte pas d’argument</translation>
    </message>
    <message>
        <source>invalid option -- &apos;%1&apos;</source>
        <translation>option invalide -- «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>an empty argument names no batch</source>
        <translation>un argument vide ne désigne aucun lot</translation>
    </message>
    <message>
        <source>%1 and %2 do not go together</source>
        <translation>%1 et %2 ne vont pas ensemble</translation>
    </message>
    <message>
        <source>--remove goes with --shortcut or --autostart only</source>
        <translation>--remove ne s’emploie qu’avec --shortcut ou --autostart</translation>
    </message>
    <message>
        <source>--list takes no batch name</source>
        <translation>--list ne prend aucun nom de lot</translation>
    </message>
    <message>
        <source>%1 needs a batch name</source>
        <translation>%1 demande un nom de lot</translation>
    </message>
    <message>
        <source>Try &apos;quorvenex --help&apos; for more information.</source>
        <translation>Essayez «&#xa0;quorvenex --help&#xa0;» pour plus d’informations.</translation>
    </message>
    <message>
        <source>quorvenex: cannot open a display; run a batch with: quorvenex NAME</source>
        <translation>quorvenex&#xa0;: impossible d’ouvrir un affichage&#xa0;; lancez un lot avec&#xa0;: quorvenex NOM</translation>
    </message>
    <message>
        <source>--null goes with --list only</source>
        <translation>--null ne s’emploie qu’avec --list</translation>
    </message>
    <message>
        <source>write error: %1</source>
        <translation>erreur d’écriture&#xa0;: %1</translation>
    </message>
    <message>
        <source>quorvenex: cannot open a display: Qt&apos;s platform plug-in &quot;%1&quot; is not installed (Debian package %2); run a batch with: quorvenex NAME</source>
        <translation>quorvenex&#xa0;: impossible d’ouvrir un affichage&#xa0;: le module de plateforme de Qt «&#xa0;%1&#xa0;» n’est pas installé (paquet Debian %2)&#xa0;; lancez un lot avec&#xa0;: quorvenex NOM</translation>
    </message>
    <message>
        <source>quorvenex: cannot open a display: Qt&apos;s platform plug-in &quot;%1&quot; is not installed; run a batch with: quorvenex NAME</source>
        <translation>quorvenex&#xa0;: impossible d’ouvrir un affichage&#xa0;: le module de plateforme de Qt «&#xa0;%1&#xa0;» n’est pas installé&#xa0;; lancez un lot avec&#xa0;: quorvenex NOM</translation>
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
        <translation>Usage&#xa0;: quorvenex [NOM...]
        quorvenex --dry-run NOM...
        quorvenex --list [--null]
        quorvenex --shortcut NOM... [--remove]
        quorvenex --autostart NOM... [--remove]
Lance chaque programme du lot NOM, sans fenêtre&#xa0;; les arguments, joints par des
espaces simples, forment le nom (les noms se comparent sans tenir compte de la
casse). Sans argument, ouvre la fenêtre principale.

  -n, --dry-run    affiche ce que le lot lancerait, une ligne par lancement,
                   telle qu’un shell la relit, ou pourquoi ce serait
                   impossible&#xa0;; ne lance et n’écrit rien
      --list       affiche les noms des lots, un par ligne, dans l’ordre de la
                   liste&#xa0;; une tabulation et [shortcut], [autostart] ou
                   [shortcut, autostart] suivent le nom d’un lot qui a ces
                   entrées
  -z, --null       avec --list&#xa0;: termine chaque nom par un NUL, et non par un
                   saut de ligne
      --shortcut   ajoute le lot au menu du bureau&#xa0;: écrit son entrée de bureau
                   dans le dossier des raccourcis, ci-dessous, et affiche son
                   chemin
      --autostart  lance le lot à chaque ouverture de session&#xa0;: écrit son entrée
                   de bureau dans le dossier du démarrage automatique,
                   ci-dessous, et affiche son chemin
      --remove     avec --shortcut ou --autostart&#xa0;: supprime l’entrée à la place
  -h, --help       affiche cette aide et quitte
      --version    affiche la version et quitte
      --           termine les options&#xa0;: tous les arguments qui suivent forment
                   le nom, même ceux qui commencent par «&#xa0;-&#xa0;»

Code de sortie&#xa0;:
  %1  chaque élément a été lancé, ou il n’y avait rien à lancer
  %2  un élément n’a pas pu être lancé, les paramètres n’ont pas pu être lus,
      une entrée n’a pas pu être écrite ou supprimée, ou la sortie standard
      n’a pas pu être écrite
  %3  aucun lot de la liste ne porte ce nom, ou la ligne de commande est erronée
  %4  les paramètres n’ont pas pu être réenregistrés

Fichier de paramètres&#xa0;: %5
Raccourcis&#xa0;: %6
Démarrage automatique&#xa0;: %7
</translation>
    </message>
</context>
<context>
    <name>DesktopEntries</name>
    <message>
        <source>The desktop entry %1 of %2 could not be removed:  %3.</source>
        <translation>L’entrée de bureau %1 %2 n’a pas pu être supprimée&#xa0;:  %3.</translation>
    </message>
    <message>
        <source>cannot remove %1: %2</source>
        <translation>impossible de supprimer %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>impossible d’écrire %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>the batch &quot;%1&quot;</source>
        <translation>du lot «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>The desktop entry %1 could not be given the batch&apos;s new name &quot;%2&quot;:  %3.</source>
        <translation>L’entrée de bureau %1 n’a pas pu recevoir le nouveau nom du lot, «&#xa0;%2&#xa0;»&#xa0;:  %3.</translation>
    </message>
    <message>
        <source>the deleted batch &quot;%1&quot;</source>
        <translation>du lot supprimé «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>the batch&apos;s name holds a control character, which a desktop entry cannot hold</source>
        <translation>le nom du lot contient un caractère de contrôle, qu’une entrée de bureau ne peut pas contenir</translation>
    </message>
    <message>
        <source>a link to nothing</source>
        <translation>un lien qui ne mène nulle part</translation>
    </message>
    <message>
        <source>cannot make the folder %1: %2</source>
        <translation>impossible de créer le dossier %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>desktop entries are not available</source>
        <translation>les entrées de bureau ne sont pas disponibles</translation>
    </message>
</context>
<context>
    <name>FileChooser</name>
    <message>
        <source>Programs</source>
        <translation>Programmes</translation>
    </message>
    <message>
        <source>All Files</source>
        <translation>Tous les fichiers</translation>
    </message>
    <message>
        <source>Choose Item</source>
        <translation>Choisir un élément</translation>
    </message>
</context>
<context>
    <name>HelpViewer</name>
    <message>
        <source>The help viewer could not be started.</source>
        <translation>La visionneuse d’aide n’a pas pu être lancée.</translation>
    </message>
    <message>
        <source>No help file was given.  The help viewer is started as: quorvenex-help FILE</source>
        <translation>Aucun fichier d’aide n’a été indiqué.  La visionneuse d’aide se lance ainsi&#xa0;: quorvenex-help FICHIER</translation>
    </message>
</context>
<context>
    <name>Launch</name>
    <message>
        <source>the command line names no program</source>
        <translation>la ligne de commande ne désigne aucun programme</translation>
    </message>
    <message>
        <source>%1: not a local file, and the program takes local files only (%f, %F)</source>
        <translation>%1&#xa0;: pas un fichier local, et le programme n’accepte que des fichiers locaux (%f, %F)</translation>
    </message>
    <message>
        <source>the desktop entry&apos;s Exec has an unknown field code %1</source>
        <translation>la clé Exec de l’entrée de bureau contient un code de champ inconnu %1</translation>
    </message>
    <message>
        <source>the desktop entry&apos;s Exec has an unclosed quote</source>
        <translation>la clé Exec de l’entrée de bureau contient un guillemet non fermé</translation>
    </message>
    <message>
        <source>the desktop entry&apos;s Exec names no program</source>
        <translation>la clé Exec de l’entrée de bureau ne désigne aucun programme</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>larger than a desktop entry may be (1 MiB)</source>
        <translation>plus gros qu’une entrée de bureau ne peut l’être (1 Mio)</translation>
    </message>
    <message>
        <source>not a desktop entry (no [Desktop Entry] group)</source>
        <translation>pas une entrée de bureau (pas de groupe [Desktop Entry])</translation>
    </message>
    <message>
        <source>the desktop entry has no Type</source>
        <translation>l’entrée de bureau n’a pas de clé Type</translation>
    </message>
    <message>
        <source>the desktop entry is of type &quot;%1&quot;, not an application</source>
        <translation>l’entrée de bureau est de type «&#xa0;%1&#xa0;», pas une application</translation>
    </message>
    <message>
        <source>the desktop entry is hidden (Hidden=true)</source>
        <translation>l’entrée de bureau est masquée (Hidden=true)</translation>
    </message>
    <message>
        <source>TryExec program &quot;%1&quot; not found</source>
        <translation>programme TryExec «&#xa0;%1&#xa0;» introuvable</translation>
    </message>
    <message>
        <source>the desktop entry has no Exec</source>
        <translation>l’entrée de bureau n’a pas de clé Exec</translation>
    </message>
    <message>
        <source>no terminal emulator found (%1) for Terminal=true</source>
        <translation>aucun émulateur de terminal (%1) trouvé pour Terminal=true</translation>
    </message>
    <message>
        <source>(neither a program nor a script with a #! line)</source>
        <translation>(ni un programme ni un script avec une ligne #!)</translation>
    </message>
    <message>
        <source>%1 (working folder)</source>
        <translation>%1 (dossier de travail)</translation>
    </message>
    <message>
        <source>the command holds a NUL character</source>
        <translation>la commande contient un caractère NUL</translation>
    </message>
    <message>
        <source>%1: a relative path names no program; write it in full, from /</source>
        <translation>%1&#xa0;: un chemin relatif ne désigne aucun programme&#xa0;; écrivez-le en entier, depuis /</translation>
    </message>
    <message>
        <source>%1: no such program in PATH</source>
        <translation>%1&#xa0;: aucun programme de ce nom dans PATH</translation>
    </message>
</context>
<context>
    <name>Notices</name>
    <message>
        <source>reason: %1</source>
        <translation>raison&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>Runner</name>
    <message>
        <source>The file you specified (%1) was not found.  Check to make sure it exists, and try again.</source>
        <translation>Le fichier indiqué (%1) est introuvable.  Vérifiez qu’il existe, puis réessayez.</translation>
    </message>
    <message>
        <source>Programs are not started from %1:  %2, so someone else could have chosen them.</source>
        <translation>Aucun programme n’est lancé depuis %1&#xa0;:  %2, si bien que quelqu’un d’autre pourrait les avoir choisis.</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>its folder %1</source>
        <translation>son dossier %1</translation>
    </message>
    <message>
        <source>it</source>
        <translation>il</translation>
    </message>
    <message>
        <source>the file it links to, %1,</source>
        <translation>le fichier vers lequel il pointe, %1,</translation>
    </message>
    <message>
        <source>the folder of that file, %1,</source>
        <translation>le dossier de ce fichier, %1,</translation>
    </message>
    <message>
        <source>belongs to another user</source>
        <translation>appartient à un autre utilisateur</translation>
    </message>
    <message>
        <source>can be changed by every user</source>
        <translation>peut être modifié par n’importe quel utilisateur</translation>
    </message>
    <message>
        <source>can be changed by other members of its group</source>
        <translation>peut être modifié par d’autres membres de son groupe</translation>
    </message>
    <message>
        <source>The file is locked by another program</source>
        <translation>Le fichier est verrouillé par un autre programme</translation>
    </message>
    <message>
        <source>The settings were saved to %1, but not made safe on the disk:  %2.  A system crash could still undo your changes.</source>
        <translation>Les paramètres ont été enregistrés dans %1, mais pas mis en sûreté sur le disque&#xa0;:  %2.  Un plantage du système pourrait encore annuler vos modifications.</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1:  %2.  Your changes since the last save are kept and saved again at the next save or when the window closes.</source>
        <translation>Les paramètres n’ont pas pu être enregistrés dans %1&#xa0;:  %2.  Vos modifications depuis le dernier enregistrement sont conservées et seront enregistrées au prochain enregistrement ou à la fermeture de la fenêtre.</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1:  %2.  Your changes since the last save are lost.</source>
        <translation>Les paramètres n’ont pas pu être enregistrés dans %1&#xa0;:  %2.  Vos modifications depuis le dernier enregistrement sont perdues.</translation>
    </message>
    <message>
        <source>It is not a regular file</source>
        <translation>Ce n’est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>has an access control list that cannot be read</source>
        <translation>a une liste de contrôle d’accès illisible</translation>
    </message>
    <message>
        <source>can be changed by another user through its access control list</source>
        <translation>peut être modifié par un autre utilisateur grâce à sa liste de contrôle d’accès</translation>
    </message>
    <message>
        <source>the folder %1 above it</source>
        <translation>le dossier parent %1</translation>
    </message>
    <message>
        <source>%1 is not a regular file</source>
        <translation>%1 n’est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>The settings could not be read from %1:  %2.  The file is left as it is: nothing is written to it while it cannot be read.</source>
        <translation>Les paramètres n’ont pas pu être lus dans %1&#xa0;:  %2.  Le fichier reste tel quel&#xa0;: rien n’y est écrit tant qu’il ne peut pas être lu.</translation>
    </message>
</context>
<context>
    <name>quorvenex::EditDlg</name>
    <message>
        <source>Edit Batch</source>
        <translation>Modifier le lot</translation>
    </message>
    <message>
        <source>This dialog lets you edit the current batch.  Click OK when you are finished.</source>
        <translation>Cette boîte de dialogue vous permet de modifier le lot courant.  Cliquez sur OK lorsque vous avez terminé.</translation>
    </message>
    <message>
        <source>Batch Item</source>
        <translation>Élément du lot</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>A&amp;nnuler</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Ajouter</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Modifier</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Supprimer</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;ide</translation>
    </message>
    <message>
        <source>Are you sure you want to remove this item?</source>
        <translation>Voulez-vous vraiment supprimer cet élément&#xa0;?</translation>
    </message>
    <message>
        <source>Remove Item</source>
        <translation>Supprimer l’élément</translation>
    </message>
</context>
<context>
    <name>quorvenex::HelpWindow</name>
    <message>
        <source>Quorvenex Help</source>
        <translation>Aide de Quorvenex</translation>
    </message>
    <message>
        <source>The help file %1 could not be read: %2.</source>
        <translation>Le fichier d’aide %1 n’a pas pu être lu&#xa0;: %2.</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Navigation</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Précédent</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Suivant</translation>
    </message>
</context>
<context>
    <name>quorvenex::Quorvenex</name>
    <message>
        <source>Please choose a batch to load and click Run.  If you want to modify a batch, click Modify.</source>
        <translation>Choisissez un lot et cliquez sur Lancer.  Pour modifier un lot, cliquez sur Modifier.</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this batch?</source>
        <translation>Voulez-vous vraiment supprimer ce lot&#xa0;?</translation>
    </message>
    <message>
        <source>Delete Batch</source>
        <translation>Supprimer le lot</translation>
    </message>
    <message>
        <source>Choose another name.  PROGRAM is an invalid name.</source>
        <translation>Choisissez un autre nom.  PROGRAM n’est pas un nom valide.</translation>
    </message>
    <message>
        <source>The list is full: it holds at most %1 batches.  Delete a batch to make room.</source>
        <translation>La liste est pleine&#xa0;: elle contient au plus %1 lots.  Supprimez un lot pour faire de la place.</translation>
    </message>
    <message>
        <source>Batch Name</source>
        <translation>Nom du lot</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fermer</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Lancer</translation>
    </message>
    <message>
        <source>&amp;Modify</source>
        <translation>&amp;Modifier</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Nouveau</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Supprimer</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>&amp;Minimize on run</source>
        <translation>Ré&amp;duire au lancement</translation>
    </message>
</context>
</TS>
