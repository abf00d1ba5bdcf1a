-- Corvane document base: one text for SQLite and PostgreSQL, so only INTEGER, VARCHAR and
-- TIMESTAMP columns. Dates read back as text 'YYYY-MM-DD hh:mm:ss'.
-- Each statement ends with ';' at the end of a line.

-- Folders on disk that hold the document files; a document's file is path + location.
CREATE TABLE tzo_docbase_location (
  id INTEGER NOT NULL PRIMARY KEY,
  path VARCHAR(255) NOT NULL
);

-- Top level of the tree, shown in seq_no order. Ids 9 (recent documents) and 10 (deferred
-- queue) have a meaning of their own; ids of 100 and more hold documents without folders.
CREATE TABLE tzo_cabinet (
  id INTEGER NOT NULL PRIMARY KEY,
  description VARCHAR(80) NOT NULL,
  icon_location VARCHAR(255),
  seq_no INTEGER NOT NULL
);

-- Context-menu items: one menu_id names a menu; node_level 0 cabinet, 1 folder, 2 document
-- type or queue, 3 document or queued file; menu_type 'S' single, 'M' multiple selection.
-- A description of '-' is a separator.
CREATE TABLE tzo_menu (
  menu_id INTEGER NOT NULL,
  node_level INTEGER NOT NULL,
  menu_type VARCHAR(1) NOT NULL,
  seq_id INTEGER NOT NULL,
  description VARCHAR(80) NOT NULL,
  action_id INTEGER NOT NULL,
  pic_id INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (menu_id, node_level, menu_type, seq_id)
);

-- Which menu a cabinet shows; documents of cabinets with the same menu_group_id may be
-- selected together.
CREATE TABLE tzo_cab_menu_xref (
  menu_id INTEGER NOT NULL,
  cabinet_id INTEGER NOT NULL,
  menu_group_id INTEGER NOT NULL,
  PRIMARY KEY (menu_id, cabinet_id)
);

CREATE TABLE tzo_type (
  id INTEGER NOT NULL PRIMARY KEY,
  description VARCHAR(80) NOT NULL,
  icon_location VARCHAR(255)
);

CREATE TABLE tzo_format (
  id INTEGER NOT NULL PRIMARY KEY,
  description VARCHAR(80) NOT NULL,
  icon_location VARCHAR(255)
);

-- document_location is relative to its docbase location and uses '\' between folders.
CREATE TABLE tzo_document (
  doc_id INTEGER NOT NULL PRIMARY KEY,
  doc_type_id INTEGER NOT NULL,
  format_id INTEGER,
  add_sysdate TIMESTAMP NOT NULL,
  doc_title VARCHAR(255),
  page_count INTEGER,
  chart_number VARCHAR(20),
  reference_number VARCHAR(30),
  doc_date TIMESTAMP,
  service_date TIMESTAMP,
  add_user_id VARCHAR(30),
  doc_size INTEGER,
  document_location VARCHAR(255),
  docbase_location_id INTEGER,
  archive_flag INTEGER NOT NULL DEFAULT 0
);

-- Where a document is filed. A folder filing has code_type from its cabinet (cabinet 1 gives 4,
-- 2 gives 3, 3 gives 2, 4 gives 1, others below 100 their own id) and the folder's code; a filing
-- in a cabinet of 100 or more has code_type 100, that cabinet_id and an empty code.
CREATE TABLE tzo_doc_cab_xref (
  doc_id INTEGER NOT NULL,
  cabinet_id INTEGER NOT NULL,
  code VARCHAR(40) NOT NULL DEFAULT '',
  code_type INTEGER NOT NULL,
  PRIMARY KEY (doc_id, cabinet_id, code_type, code)
);
CREATE INDEX tzo_doc_cab_xref_code ON tzo_doc_cab_xref (code_type, code);
CREATE INDEX tzo_doc_cab_xref_cabinet ON tzo_doc_cab_xref (code_type, cabinet_id);

-- Document types that the members of a group may see.
CREATE TABLE tzo_type_group_xref (
  doc_type_id INTEGER NOT NULL,
  group_id INTEGER NOT NULL,
  PRIMARY KEY (doc_type_id, group_id)
);

CREATE TABLE tzo_user_group_xref (
  group_id INTEGER NOT NULL,
  user_name VARCHAR(30) NOT NULL,
  PRIMARY KEY (group_id, user_name)
);

-- Read by the host's folder statements only; the tree control itself knows no folder table.
-- leaf_flag 1: the folder holds no documents and gets no expand button.
CREATE TABLE tzo_folder (
  cabinet_id INTEGER NOT NULL,
  code VARCHAR(40) NOT NULL,
  label VARCHAR(120) NOT NULL,
  leaf_flag INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (cabinet_id, code)
);

-- Names of the groups in tzo_user_group_xref and tzo_type_group_xref.
CREATE TABLE tzo_group (
  id INTEGER NOT NULL PRIMARY KEY,
  description VARCHAR(80) NOT NULL
);
