-- ALTER script from shop.zer to shop-2.zer for Sybase
-- Tables and columns matched by identifiers.
-- 18 changes:
--   Column CUSTOMER.CUST_NAME: type VARCHAR (40) changed to VARCHAR (60)
--   Column CUSTOMER.NOTE renamed to REMARKS
--   Column CUSTOMER.REMARKS: NULL changed to NOT NULL (may lose data)
--   Column CUSTOMER.EMAIL added (may lose data)
--   Index IX_CUST_NAME of CUSTOMER changed
--   Index IX_EMAIL of CUSTOMER added
--   Table ORDERS renamed to PURCHASE
--   Column PURCHASE.ORDER_DATE: NOT NULL changed to NULL
--   Index IPK_ORDERS of PURCHASE renamed to IPK_PURCHASE
--   Index UX_ORDER_DATE of PURCHASE changed
--   Column ORDER_LINE.LINE_KIND added (may lose data)
--   Column ORDER_LINE.QTY: type DECIMAL (8,2) changed to DECIMAL (6,2) (may lose data)
--   Index IPK_ORDER_LINE of ORDER_LINE changed
--   Primary key of ORDER_LINE: (LINE_NO,ORDER_ID) changed to (LINE_NO,ORDER_ID,LINE_KIND)
--   Table SHIPMENT added
--   Foreign key FK_SHIPMENT_PURCHASE of SHIPMENT added
--   Table Order Notes dropped (may lose data)
--   Foreign key fk order-notes of Order Notes dropped
-- 7 statements that may lose data, or need one that does, are comments below: --allow-drop writes them.

DROP INDEX CUSTOMER.IX_CUST_NAME
go
DROP INDEX ORDERS.UX_ORDER_DATE
go
DROP INDEX [Order Notes].[ix notes]
go
-- WARNING: drops the table Order Notes and its rows (left out)
-- DROP TABLE [Order Notes]
-- go
EXEC sp_rename 'ORDERS', 'PURCHASE'
go
EXEC sp_rename 'CUSTOMER.NOTE', 'REMARKS'
go
ALTER TABLE CUSTOMER MODIFY CUST_NAME VARCHAR (60) NOT NULL
go
-- WARNING: NOT NULL on CUSTOMER.REMARKS: it may hold NULLs (left out)
-- ALTER TABLE CUSTOMER MODIFY REMARKS VARCHAR (200) NOT NULL
-- go
ALTER TABLE CUSTOMER ADD EMAIL VARCHAR (80) NULL
go
-- WARNING: NOT NULL on CUSTOMER.EMAIL: the rows there hold no value for it (left out)
-- ALTER TABLE CUSTOMER MODIFY EMAIL VARCHAR (80) NOT NULL
-- go
ALTER TABLE PURCHASE MODIFY ORDER_DATE DATE NULL
go
EXEC sp_rename 'PURCHASE.IPK_ORDERS', 'IPK_PURCHASE'
go
ALTER TABLE ORDER_LINE ADD LINE_KIND INTEGER NULL
go
-- WARNING: NOT NULL on ORDER_LINE.LINE_KIND: the rows there hold no value for it (left out)
-- ALTER TABLE ORDER_LINE MODIFY LINE_KIND INTEGER NOT NULL
-- go
-- WARNING: the type of ORDER_LINE.QTY may not hold every value it has (left out)
-- ALTER TABLE ORDER_LINE MODIFY QTY DECIMAL (6,2) NULL
-- go
CREATE TABLE SHIPMENT (
   SHIP_ID INTEGER NOT NULL,
   ORDER_ID INTEGER NOT NULL
)
go

CREATE UNIQUE INDEX IX_CUST_NAME ON CUSTOMER (CUST_NAME ASC)
go
CREATE INDEX IX_EMAIL ON CUSTOMER (EMAIL ASC)
go
CREATE UNIQUE INDEX UX_ORDER_DATE ON PURCHASE (ORDER_DATE DESC, ORDER_ID ASC)
go
-- WARNING: the index IPK_ORDER_LINE belongs to a primary key left out (left out)
-- CREATE UNIQUE INDEX IPK_ORDER_LINE ON ORDER_LINE (LINE_NO ASC, ORDER_ID ASC, LINE_KIND ASC)
-- go
-- WARNING: the primary key of ORDER_LINE needs a NOT NULL left out: the old key stays (left out)
-- ALTER TABLE ORDER_LINE ADD PRIMARY KEY (LINE_NO,ORDER_ID,LINE_KIND)
-- go
CREATE UNIQUE INDEX IPK_SHIPMENT ON SHIPMENT (SHIP_ID ASC)
go
ALTER TABLE SHIPMENT ADD PRIMARY KEY (SHIP_ID)
go

ALTER TABLE SHIPMENT ADD FOREIGN KEY FK_SHIPMENT_PURCHASE (ORDER_ID)
   REFERENCES PURCHASE
go
