#pragma once
// The setup file (setup.xml): what the installer's setup plug-in reads, and
// where. TStpManager::setConfigPath loads it (beside the program, or the
// payload's entry "config"); its root element is <setup>, anything else is no
// setup file. Elements and attributes not listed here are ignored. A text is
// an element's character data; "{name}" references in texts are replaced
// (setup/framework/substitute.h): first by the element's own children
// ({product} inside <setup>), then by the manager's and the global symbols.
// "Localised" means a <locale name="de_DE"> child of the element, holding
// the same keys, wins over the plain key for that locale
// (TStpManager::configValue). Paths of keys below an element are dotted
// (storage.install.peak is <storage><install><peak>).
//
// <setup>                      the root
//   title, product, version,   texts copied to the manager's symbols of the
//   variant, osversion,        same names (setup_manager.cpp); an empty
//   sidebar, root,             <variant/> gives "". {product} {version}
//   display_status             {variant} appear in the pages' headings.
//                              display_status "Always" keeps the list page
//                              open after the run (list_page.cpp)
//   version @ignorePoint,      "True": the MSI handler ignores the point /
//           @ignoreMinor       the minor part when comparing an installed
//                              version (msi_handler.cpp)
//   sidebar                    inline "PNG:<base64>" or a file name looked for
//                              below <root> (TStpManager::sidebarImage)
//   root                       folder the components' files are looked for in
//                              after the program's and the root path
//                              (TStpHandler::resolvePath)
//   payload                    the payload is unpacked before installing
//     path                     folder below the chosen temporary folder
//     midfile                  text shown on the temporary-folder page, an
//                              entry of the payload (tmp_path_page.cpp)
//   agreement                  the licence page (agreement_page.cpp)
//     @group                   payload group unpacked to find the texts
//     @location                "inifile": the text comes from the index
//                              file, else from path
//     @noscroll                present: accepting needs no scrolling
//     path                     the licence file; {locale} becomes the user's
//                              locale, then en_US
//     text_agree, text_reject  the two choices' labels (localised)
//   requirements               the system-requirements page
//                              (requirements_page.cpp; a payload's custom
//                              data may hold its own <requirements>)
//     heading, message         texts (localised)
//     storage.install.peak,    bytes each volume needs: the install folder's,
//     storage.system.peak,     the system folder's and the temporary
//     storage.temp.peak        folder's; not a number: 0
//   browser                    the install-folder page (browse_page.cpp);
//                              without it the page is skipped
//     heading                  text (localised)
//     mode                     "existing_dir" (default) or "existing_file"
//     filter                   the file dialog's filter
//   chooser                    the component page (component_page.cpp)
//     heading, message         texts (localised)
//   documentation_url          where the documentation page points
//                              (docs_pages.cpp)
//   post.action.               after a successful run, the registry value
//     moveRegistryValue        `value` of key `src` is copied to key `dst`
//     src, dst, value          (HKLM); nothing when src or dst is empty
//                              (install_run.cpp)
//   component (any number)     one install step each (handler.cpp,
//                              setup_manager.cpp)
//     @name                    the component's name
//     @disabled                "True": not offered
//     handler                  its kind: default (when absent), instexe,
//                              msi, msiRuntime, svdocsinstaller; an
//                              unregistered kind makes no handler
//     cpu_architecture         architectures it installs on, space
//                              separated; absent: all
//     display_name,            texts shown in the lists (localised)
//     description
//     group                    payload group it needs; counted by the manager
//     ui, ui @style            none, silent, quiet or full (default)
//     role                     none, system, support, else product
//     fail                     "short": a failure ends the run
//     installer                instexe, msi: the program or package, looked
//                              for as root says (program_handlers.cpp,
//                              msi_handler.cpp)
//     command_line             instexe, msi: its arguments ({references}
//                              resolved)
//     type                     msi: install (default) or patch; another
//                              type fails the component
//     upgrade_state_action,    msi: what to do when an older version, a
//     pkgdif_state_action,     different package of the same version, or a
//     downgrade_state_action   newer version is installed: install, hold
//                              (leave it) or anything else (fail); defaults
//                              install, fail, hold (TStpHandler::directive)
//     version                  msiRuntime: the runtime version it needs
//                              (default 2.0)
//     srcdir                   svdocsinstaller: the documentation's folder
//                              (default Help)
//     size, filecount          svdocsinstaller: the size to copy (the
//                              setting "src_size") and the number of files
//                              (defaults 500 and 10000; docs_handler.cpp)
//
// A sample that the tests load through TStpManager:
// setup/plugin/tests/data/setup_sample.xml.
